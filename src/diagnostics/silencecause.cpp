#include "diagnostics/silencecause.h"

namespace {
// A stream brings many datagrams a second; a few a second are the chatter of any network
// (queries, announcements, routing protocols) and say nothing about the stream.
constexpr double streamPacketsPerSecond = 10.0;

// Whether larger exceeds smaller by at least so much; not when either is unknown.
bool exceedsBy(const std::optional<quint64> &larger, const std::optional<quint64> &smaller, double atLeast)
{
    return larger && smaller && *larger >= *smaller && double(*larger - *smaller) >= atLeast;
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
    if (facts.reversePathDrops && *facts.reversePathDrops > 0)
        return SilenceCause::ReversePathFilter;
    // Past routing but never at the UDP layer: a rule of the input hook dropped them. Other
    // groups' datagrams reach the UDP layer and so cancel out.
    if (facts.seconds > 0
        && exceedsBy(facts.multicastPacketsRouted, facts.udpDatagramsIn, streamPacketsPerSecond * facts.seconds))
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
