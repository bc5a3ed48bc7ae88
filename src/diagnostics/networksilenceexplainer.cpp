#include "diagnostics/networksilenceexplainer.h"

#include "config/streampaths.h"
#include "platform/networkstate.h"

#include <QDebug>
#include <QNetworkInterface>

namespace {
constexpr double millisecondsPerSecond = 1000.0;

std::optional<quint64> increase(const std::optional<quint64> &before, const std::optional<quint64> &after)
{
    if (!before || !after || *after < *before)
        return std::nullopt;
    return *after - *before;
}
// The groups of a host's own link (224.0.0.0/24; IPv6 scopes 1 and 2), which every host joins
// for its network's business.
bool isLocalGroup(const QHostAddress &group)
{
    constexpr int ipv6ScopeLink = 2;
    if (group.protocol() == QAbstractSocket::IPv6Protocol)
        return (group.toIPv6Address()[1] & 0x0f) <= ipv6ScopeLink;
    return group.isInSubnet(QHostAddress(QStringLiteral("224.0.0.0")), 24);
}
} // namespace

NetworkSilenceExplainer::NetworkSilenceExplainer()
{
    m_clock.start();
}

QString NetworkSilenceExplainer::receivingInterface(const Endpoint &endpoint, const QHostAddress &group)
{
    // Only the FEC pipeline's video socket joins on a named interface.
    if (!endpoint.interfaces.isEmpty())
        return endpoint.interfaces.front();
    if (const auto memberships = Platform::multicastMemberships()) {
        for (const Platform::MulticastMembership &membership : *memberships) {
            if (membership.group == group)
                return membership.interfaceName;
        }
    }
    const std::optional<Platform::RouteEntry> route = Platform::routeTo(group);
    return route ? route->interfaceName : QString();
}

NetworkSilenceExplainer::Counters NetworkSilenceExplainer::readCounters(const QString &interfaceName,
                                                                      const QHostAddress &group) const
{
    const Platform::IpCounters ip = Platform::ipCounters(group.protocol());
    return Counters{m_clock.elapsed(), interfaceName, Platform::receivedPackets(interfaceName), ip.multicastPacketsIn,
                    ip.reversePathDrops};
}

void NetworkSilenceExplainer::waitingFor(const Endpoint &endpoint)
{
    const QHostAddress group(endpoint.paths.isEmpty() ? QString() : endpoint.paths.front().group);
    if (group.isNull())
        return;
    m_before.insert(endpointAddress(endpoint), readCounters(receivingInterface(endpoint, group), group));
}

SilenceFacts NetworkSilenceExplainer::gather(const Endpoint &endpoint, const QHostAddress &group) const
{
    SilenceFacts facts;
    facts.group = group.toString();
    facts.routeToGroup = Platform::routeTo(group).has_value();
    facts.interfaceName = receivingInterface(endpoint, group);
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(facts.interfaceName);
    facts.interfaceExists = interface.isValid();
    facts.interfaceUp = interface.flags().testFlag(QNetworkInterface::IsUp);
    facts.interfaceRunning = interface.flags().testFlag(QNetworkInterface::IsRunning);
    facts.interfaceLoopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
    facts.interfaceHasAddress = !interface.addressEntries().isEmpty();
    if (const auto memberships = Platform::multicastMemberships()) {
        facts.joined = false;
        for (const Platform::MulticastMembership &membership : *memberships) {
            if (membership.group == group && membership.interfaceName == facts.interfaceName)
                facts.joined = true;
            else if (membership.group != group && membership.group.protocol() == group.protocol()
                     && !isLocalGroup(membership.group))
                facts.otherGroupsJoined = true;
        }
    }

    const Counters after = readCounters(facts.interfaceName, group);
    const auto before = m_before.constFind(endpointAddress(endpoint));
    if (before != m_before.cend()) {
        facts.seconds = double(after.atMs - before->atMs) / millisecondsPerSecond;
        if (before->interfaceName == after.interfaceName)
            facts.packetsOnInterface = increase(before->packetsOnInterface, after.packetsOnInterface);
        facts.multicastPacketsRouted = increase(before->multicastPacketsRouted, after.multicastPacketsRouted);
        facts.reversePathDrops = increase(before->reversePathDrops, after.reversePathDrops);
    }
    return facts;
}

QString NetworkSilenceExplainer::whySilent(const Endpoint &endpoint, bool failedStart)
{
    const QHostAddress group(endpoint.paths.isEmpty() ? QString() : endpoint.paths.front().group);
    if (group.isNull())
        return QString();
    const SilenceFacts facts = gather(endpoint, group);
    const SilenceCause cause = silenceCause(facts);
    qDebug() << "Silence of" << endpointAddress(endpoint) << "- interface" << facts.interfaceName
             << "up" << facts.interfaceUp << "running" << facts.interfaceRunning << "joined"
             << (facts.joined ? QString::number(*facts.joined) : QStringLiteral("unknown")) << "over" << facts.seconds
             << "s: packets on the interface" << (facts.packetsOnInterface ? qint64(*facts.packetsOnInterface) : -1)
             << "multicast routed" << (facts.multicastPacketsRouted ? qint64(*facts.multicastPacketsRouted) : -1)
             << "reverse-path drops" << (facts.reversePathDrops ? qint64(*facts.reversePathDrops) : -1);
    if (failedStart && !isSetupCause(cause))
        return QString();
    const QString text = silenceCauseText(cause, facts);
    m_causes.insert(endpointAddress(endpoint), text);
    return text;
}
