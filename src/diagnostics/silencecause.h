#pragma once

#include "pipeline/usertext.h"

#include <QString>
#include <optional>

// What the machine could tell about a stream endpoint that stayed silent: the state of the
// interface the group is received on, whether it joined, and how its counters moved while the
// endpoint waited. Unknown facts stay empty and no cause is drawn from them.
struct SilenceFacts {
    QString group;                // the endpoint's group address as text
    bool routeToGroup = false;    // the system has a route for the group (or an interface is named)
    QString interfaceName;        // where the group is received; empty when there is none
    bool interfaceExists = false;
    bool interfaceUp = false;     // switched on
    bool interfaceRunning = false; // and its link carries traffic (carrier)
    bool interfaceLoopback = false;
    bool interfaceHasAddress = false;
    std::optional<bool> joined;   // the group is in the interface's membership table
    // Another group of the same family, beyond those of the local link, is joined somewhere on
    // the machine: its packets mix into the machine-wide multicast count.
    bool otherGroupsJoined = false;
    double seconds = 0;           // how long the counters were watched
    std::optional<quint64> packetsOnInterface;     // received by the interface meanwhile
    std::optional<quint64> multicastPacketsRouted; // multicast datagrams past routing, machine-wide
    std::optional<quint64> reversePathDrops;       // dropped by the reverse-path filter meanwhile
};

enum class SilenceCause {
    NoRoute,
    NoInterface,
    InterfaceDown,
    NoAddress,
    NotJoined,
    ReversePathFilter,
    DroppedOnInput,
    NetworkDoesNotForward,
    Unknown,
};

SilenceCause silenceCause(const SilenceFacts &facts);

// The cause in a few words, after "No signal from GROUP:PORT: ".
UserText silenceCauseText(SilenceCause cause, const SilenceFacts &facts);

// Whether the cause lies in this machine's set-up, so that it explains a failed start as well as a
// silence (a join that fails for want of a route, for example).
bool isSetupCause(SilenceCause cause);
