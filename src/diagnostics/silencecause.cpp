#include "diagnostics/silencecause.h"

namespace {
// A stream brings many datagrams a second; a few a second are the chatter of any network
// (queries, announcements, routing protocols) and say nothing about the stream.
constexpr double streamPacketsPerSecond = 10.0;
// The share of the silence through which drops of a stream's worth must have gone on: a drop
// that is the stream's goes on as long as the stream does, not in a burst.
constexpr double steadyShare = 0.75;

// The growth of a counter between two readings; none when either is unknown.
std::optional<qint64> growth(const std::optional<quint64> &from, const std::optional<quint64> &to)
{
    if (!from || !to)
        return std::nullopt;
    return qint64(*to) - qint64(*from);
}

// The least number of multicast datagrams that passed routing between two readings and were
// not handed on: what the IP layer handed on is taken at its most (from the reading before the
// first multicast count to the one after the second), so that other traffic and readings out
// of step only make it smaller. Unicast handed on meanwhile makes it smaller too, never larger.
std::optional<qint64> undelivered(const CounterReading &from, const CounterReading &to)
{
    const std::optional<qint64> routed = growth(from.counters.multicastPacketsIn, to.counters.multicastPacketsIn);
    const std::optional<qint64> handedOn = growth(from.counters.handedOnBefore, to.counters.handedOnAfter);
    if (!routed || !handedOn)
        return std::nullopt;
    return *routed - *handedOn;
}

std::optional<qint64> reversePathDropped(const CounterReading &from, const CounterReading &to)
{
    return growth(from.counters.reversePathDrops, to.counters.reversePathDrops);
}

// Whether the drops that `dropped` counts between readings were a stream's, steadily: at least a
// stream's worth a second over the whole silence, and in the stretches between readings that
// make up most of it, in each of which the interface received a stream's worth of packets too.
// Two stretches at least; none proven when a reading lacks a counter.
template <typename Dropped>
bool streamDropped(const QList<CounterReading> &readings, Dropped dropped)
{
    double seconds = 0;
    double steadySeconds = 0;
    qint64 total = 0;
    int stretches = 0;
    for (int i = 1; i < readings.size(); ++i) {
        const CounterReading &from = readings.at(i - 1);
        const CounterReading &to = readings.at(i);
        const std::optional<qint64> drops = dropped(from, to);
        const std::optional<qint64> received = growth(from.interfacePackets, to.interfacePackets);
        const double length = to.atSeconds - from.atSeconds;
        if (!drops || !received)
            return false;
        if (length <= 0)
            continue;
        const double streamsWorth = streamPacketsPerSecond * length;
        seconds += length;
        total += *drops;
        ++stretches;
        if (double(*drops) >= streamsWorth && double(*received) >= streamsWorth)
            steadySeconds += length;
    }
    return stretches >= 2 && double(total) >= streamPacketsPerSecond * seconds && steadySeconds >= steadyShare * seconds;
}

QString clockText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

SilenceCause silenceCause(const SilenceFacts &facts)
{
    if (!facts.routeToGroup && facts.interfaceName.isEmpty())
        return SilenceCause::NoRoute;
    if (!facts.interfaceExists)
        return SilenceCause::NoInterface;
    if (!facts.interfaceUp)
        return SilenceCause::InterfaceDown;
    if (!facts.interfaceRunning)
        return SilenceCause::NoLink;
    if (!facts.interfaceHasAddress)
        return SilenceCause::NoAddress;
    if (facts.joined == false)
        return SilenceCause::NotJoined;
    // Unless the filter is known to be off there.
    if (facts.reversePathFilterOn != false && streamDropped(facts.readings, reversePathDropped))
        return SilenceCause::ReversePathFilter;
    // Past routing but never handed on to UDP: a rule of the input hook dropped them.
    if (streamDropped(facts.readings, undelivered))
        return SilenceCause::DroppedOnInput;
    if (facts.heard)
        return SilenceCause::SenderStopped;
    if (facts.joined == true)
        return SilenceCause::NeverArrived;
    return SilenceCause::Unknown;
}

UserText silenceCauseText(SilenceCause cause, const SilenceFacts &facts)
{
    const QString &interface = facts.interfaceName;
    switch (cause) {
    case SilenceCause::NoRoute:
        return UserText(QT_TRANSLATE_NOOP("Status", "no network route for multicast on this machine"));
    case SilenceCause::NoInterface:
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 does not exist")).arg(interface);
    case SilenceCause::InterfaceDown:
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 is switched off")).arg(interface);
    case SilenceCause::NoLink:
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 is down (no link: its cable or the far end)"))
            .arg(interface);
    case SilenceCause::NoAddress:
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 has no address")).arg(interface);
    case SilenceCause::NotJoined:
        return UserText(QT_TRANSLATE_NOOP("Status", "the group %1 is not joined on %2")).arg(facts.group).arg(interface);
    case SilenceCause::ReversePathFilter:
        return UserText(QT_TRANSLATE_NOOP("Status", "packets reach %1 but the system drops them (reverse-path filter)"))
            .arg(interface);
    case SilenceCause::DroppedOnInput:
        return UserText(QT_TRANSLATE_NOOP("Status", "packets reach %1 but the system drops them (a firewall rule)"))
            .arg(interface);
    case SilenceCause::SenderStopped:
        return UserText(QT_TRANSLATE_NOOP("Status",
                                          "no packets since %1 (the sender stopped or the network stopped forwarding)"))
            .arg(clockText(facts.silentSince));
    case SilenceCause::NeverArrived:
        return UserText(QT_TRANSLATE_NOOP("Status", "joined on %1 at %2, no packet of this group has reached the interface"))
            .arg(interface)
            .arg(clockText(facts.silentSince));
    case SilenceCause::Unknown:
        break;
    }
    return UserText(QT_TRANSLATE_NOOP("Status", "no packets (the sender may be silent)"));
}

bool isSetupCause(SilenceCause cause)
{
    return cause == SilenceCause::NoRoute || cause == SilenceCause::NoInterface || cause == SilenceCause::InterfaceDown
           || cause == SilenceCause::NoLink || cause == SilenceCause::NoAddress;
}

int causeWeight(SilenceCause cause)
{
    if (isSetupCause(cause) || cause == SilenceCause::NotJoined)
        return 3;
    if (cause == SilenceCause::ReversePathFilter || cause == SilenceCause::DroppedOnInput)
        return 2;
    return cause == SilenceCause::Unknown ? 0 : 1;
}
