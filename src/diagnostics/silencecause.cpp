#include "diagnostics/silencecause.h"

namespace {
// A stream brings many datagrams a second; a few a second are the chatter of any network
// (queries, announcements) and say nothing about the stream.
constexpr double streamPacketsPerSecond = 10.0;
// Less than one packet a second on an interface: nothing comes down its link at all.
constexpr double quietLinkPacketsPerSecond = 1.0;

bool atLeastPerSecond(const std::optional<quint64> &count, double seconds, double perSecond)
{
    return count && seconds > 0 && double(*count) >= perSecond * seconds;
}
} // namespace

SilenceCause silenceCause(const SilenceFacts &facts)
{
    if (!facts.routeToGroup && facts.interfaceName.isEmpty())
        return SilenceCause::NoRoute;
    if (!facts.interfaceExists)
        return SilenceCause::NoInterface;
    if (!facts.interfaceUp || !facts.interfaceRunning)
        return SilenceCause::InterfaceDown;
    if (!facts.interfaceHasAddress)
        return SilenceCause::NoAddress;
    if (facts.joined == false)
        return SilenceCause::NotJoined;
    if (facts.reversePathDrops && *facts.reversePathDrops > 0)
        return SilenceCause::ReversePathFilter;
    if (!facts.otherGroupsJoined
        && atLeastPerSecond(facts.multicastPacketsRouted, facts.seconds, streamPacketsPerSecond))
        return SilenceCause::DroppedOnInput;
    // A loopback interface has no network behind it: what it lacks, no local sender sent.
    if (!facts.interfaceLoopback && facts.packetsOnInterface && facts.seconds > 0
        && !atLeastPerSecond(facts.packetsOnInterface, facts.seconds, quietLinkPacketsPerSecond))
        return SilenceCause::NetworkDoesNotForward;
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
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 is down")).arg(interface);
    case SilenceCause::NoAddress:
        return UserText(QT_TRANSLATE_NOOP("Status", "interface %1 has no address")).arg(interface);
    case SilenceCause::NotJoined:
        return UserText(QT_TRANSLATE_NOOP("Status", "the group %1 is not joined on %2")).arg(facts.group).arg(interface);
    case SilenceCause::ReversePathFilter:
        return UserText(QT_TRANSLATE_NOOP("Status", "packets reach %1 but the system drops them (reverse-path filter)")).arg(interface);
    case SilenceCause::DroppedOnInput:
        return UserText(QT_TRANSLATE_NOOP("Status", "packets reach %1 but the system drops them (a firewall rule)")).arg(interface);
    case SilenceCause::NetworkDoesNotForward:
        return UserText(QT_TRANSLATE_NOOP("Status", "joined on %1, no packets reach the interface (the network does not forward this group)"))
            .arg(interface);
    case SilenceCause::Unknown:
        break;
    }
    return UserText(QT_TRANSLATE_NOOP("Status", "no packets (the sender may be silent)"));
}

bool isSetupCause(SilenceCause cause)
{
    return cause == SilenceCause::NoRoute || cause == SilenceCause::NoInterface
           || cause == SilenceCause::InterfaceDown || cause == SilenceCause::NoAddress;
}
