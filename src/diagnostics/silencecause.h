#pragma once

#include "logging/usertext.h"
#include "platform/networkstate.h"

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The kernel's counters at one moment of a silence, and the packets the interface had received.
struct CounterReading {
    double atSeconds = 0; // since the silence began
    Platform::IpCounters counters;
    std::optional<quint64> interfacePackets;
};

// What the machine could tell about one path of a silent stream endpoint on one interface: the
// state of the interface, whether the group (from its sender, for a source-specific path) is
// joined there, and the kernel's counters read over the silence, from the moment it began (the
// endpoint's last packet, or its join when none came). Unknown facts stay empty and no cause is
// drawn from them.
struct SilenceFacts {
    QString group;                 // the path's group address as text
    bool routeToGroup = false;     // the kernel has a route for the group (or an interface is named)
    QString interfaceName;         // where the group is received; empty when there is none
    bool interfaceExists = false;
    bool interfaceUp = false;      // switched on
    bool interfaceRunning = false; // and its link carries traffic (carrier)
    bool interfaceHasAddress = false;
    std::optional<bool> joined;    // the group, from its sender where one is named, is a membership there
    bool heard = false;            // the stream arrived before the silence
    QTime silentSince;             // the last packet, or the join when none came (local time)
    std::optional<bool> reversePathFilterOn; // on the interface
    QList<CounterReading> readings; // over the silence, oldest first (about one a second)
};

enum class SilenceCause {
    NoRoute,
    NoInterface,
    InterfaceDown,
    NoLink,
    NoAddress,
    NotJoined,
    ReversePathFilter,
    DroppedOnInput,
    SenderStopped,
    NeverArrived,
    Unknown,
};

// The cause that the facts prove, the machine's set-up first, then drops the kernel counted
// during the silence; a silence without either is told as what it is, a stream that stopped or a
// group that never came, which no counter here can pin on the sender or the network. The
// kernel's drop counters are the whole machine's: they prove a drop of this stream only where
// they grew by a stream's worth (at least ten datagrams a second) through most of the silence
// while the interface received as much.
SilenceCause silenceCause(const SilenceFacts &facts);

// The cause in a few words, after "No signal from GROUP:PORT: ".
UserText silenceCauseText(SilenceCause cause, const SilenceFacts &facts);

// Whether the cause lies in this machine's set-up, so that it explains a failed start as well as a
// silence (a join that fails for want of a route, for example).
bool isSetupCause(SilenceCause cause);

// How telling a cause is, so that of the causes of an endpoint's paths and interfaces the most
// telling one is told: the set-up, then drops, then a silence; higher is more telling.
int causeWeight(SilenceCause cause);
