/*
 * Gathers the machine's interfaces, group memberships and multicast routes, and writes them with
 * the playback state as a plain text report. takeNetworkSnapshot does the asking of the system;
 * diagnosticReport only formats the input it is handed, so the same input gives the same text.
 * Memberships that cannot be read are kept apart from an empty list all the way into the report.
 */
#include "diagnostics/diagnosticreport.h"

#include <QNetworkInterface>
#include <QTextStream>

bool carriesMulticast(const Platform::RouteEntry &route)
{
    static const QPair<QHostAddress, int> ipv4(QHostAddress(QStringLiteral("224.0.0.0")), 4);
    static const QPair<QHostAddress, int> ipv6(QHostAddress(QStringLiteral("ff00::")), 8);
    const QPair<QHostAddress, int> &range = route.destination.protocol() == QAbstractSocket::IPv6Protocol ? ipv6 : ipv4;
    return route.prefixLength <= range.second ? range.first.isInSubnet(route.destination, route.prefixLength)
                                              : route.destination.isInSubnet(range.first, range.second);
}

namespace {
QString flagsText(QNetworkInterface::InterfaceFlags flags)
{
    QStringList words;
    // One of these two words is always present, so the text is never empty, as in "up running
    // multicast".
    words << (flags.testFlag(QNetworkInterface::IsUp) ? QStringLiteral("up") : QStringLiteral("down"));
    if (flags.testFlag(QNetworkInterface::IsRunning))
        words << QStringLiteral("running");
    if (flags.testFlag(QNetworkInterface::IsLoopBack))
        words << QStringLiteral("loopback");
    if (flags.testFlag(QNetworkInterface::CanMulticast))
        words << QStringLiteral("multicast");
    return words.join(QLatin1Char(' '));
}

QString listText(const QStringList &items)
{
    return items.isEmpty() ? QStringLiteral("none") : items.join(QStringLiteral(", "));
}

QString routeText(const Platform::RouteEntry &route)
{
    QString text = route.destination.toString() + QLatin1Char('/') + QString::number(route.prefixLength);
    if (!route.gateway.isNull())
        text += QStringLiteral(" via ") + route.gateway.toString();
    return text + QStringLiteral(" dev ") + route.interfaceName;
}
} // namespace

NetworkSnapshot takeNetworkSnapshot()
{
    NetworkSnapshot snapshot;
    // Read once before the loop, so every interface is matched against the same list. An empty
    // optional means the system could not tell, which differs from a list without groups.
    const std::optional<QList<Platform::MulticastMembership>> memberships = Platform::multicastMemberships();
    snapshot.membershipsKnown = memberships.has_value();
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        NetworkSnapshot::Interface entry{interface.name(), flagsText(interface.flags()), {}, {}};
        for (const QNetworkAddressEntry &address : interface.addressEntries())
            entry.addresses << address.ip().toString() + QLatin1Char('/') + QString::number(address.prefixLength());
        // Memberships are matched by interface name; when they are unknown the loop runs over an
        // empty list and groups stays empty.
        for (const Platform::MulticastMembership &membership : memberships.value_or(QList<Platform::MulticastMembership>())) {
            if (membership.interfaceName == interface.name())
                entry.groups << membership.group.toString();
        }
        snapshot.interfaces << entry;
    }
    for (const auto family : {QAbstractSocket::IPv4Protocol, QAbstractSocket::IPv6Protocol}) {
        for (const Platform::RouteEntry &route : Platform::routes(family)) {
            if (carriesMulticast(route))
                snapshot.multicastRoutes << route;
        }
    }
    return snapshot;
}

QString diagnosticReport(const ReportInput &input)
{
    QString text;
    QTextStream out(&text);
    out << "Orvex diagnostics\n";
    out << "Version: " << input.version << "\n";
    out << "Time: " << input.time.toString(Qt::ISODate) << "\n";
    out << "Playing: " << input.playing << "\n";
    out << "Status line: " << (input.status.isEmpty() ? QStringLiteral("(none)") : input.status) << "\n";
    out << "\nEndpoints:\n";
    if (input.endpoints.isEmpty())
        out << "  (none)\n";
    for (int i = 0; i < input.endpoints.size(); ++i) {
        const ReportEndpoint &endpoint = input.endpoints.at(i);
        out << "  " << i + 1 << ". " << endpoint.url << ": " << endpoint.state;
        if (!endpoint.cause.isEmpty())
            out << " (" << endpoint.cause << ")";
        out << "\n";
    }
    out << "\nInterfaces:\n";
    for (const NetworkSnapshot::Interface &interface : input.network.interfaces) {
        out << "  " << interface.name << ": " << interface.flags << "\n";
        out << "    addresses: " << listText(interface.addresses) << "\n";
        // Left out when memberships are unknown, since an empty list would then print "none" and
        // claim that nothing is joined. A single note after the interfaces says so instead.
        if (input.network.membershipsKnown)
            out << "    multicast groups: " << listText(interface.groups) << "\n";
    }
    if (!input.network.membershipsKnown)
        out << "  (multicast memberships not known on this system)\n";
    out << "\nRoutes for 224.0.0.0/4 and ff00::/8:\n";
    if (input.network.multicastRoutes.isEmpty())
        out << "  (none)\n";
    for (const Platform::RouteEntry &route : input.network.multicastRoutes)
        out << "  " << routeText(route) << "\n";
    out << "\nLast statistics: " << (input.statistics.isEmpty() ? QStringLiteral("(none)") : input.statistics) << "\n";
    return text;
}
