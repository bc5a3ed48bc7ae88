#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

// What the operating system tells an unprivileged program about multicast reception: routes,
// group memberships and receive counters. Linux reads /proc and /sys; Windows asks the IP helper
// and knows no memberships, reverse-path filter or drop counters (those stay empty). Any thread.
namespace Platform {

struct RouteEntry {
    QHostAddress destination;
    int prefixLength = 0;
    QHostAddress gateway; // null when the destination is on the link
    QString interfaceName;
};

struct MulticastMembership {
    QString interfaceName;
    QHostAddress group;
};

// Counters of the IP layer, for the whole machine (Linux: the network namespace).
struct IpCounters {
    std::optional<quint64> multicastPacketsIn;   // multicast datagrams that passed routing
    std::optional<quint64> reversePathDrops;     // IPv4 datagrams the reverse-path filter dropped
};

// The routing table of the group's family, as the system keeps it; empty when it cannot be read.
QList<RouteEntry> routes(QAbstractSocket::NetworkLayerProtocol family);

// The route the system would take to address: the longest matching prefix; none without one.
std::optional<RouteEntry> routeTo(const QHostAddress &address);

// Every interface's multicast groups; none when the system does not say.
std::optional<QList<MulticastMembership>> multicastMemberships();

// Packets the interface has received since it came up; none when unknown.
std::optional<quint64> receivedPackets(const QString &interfaceName);

// The strict (1) or loose (2) IPv4 reverse-path filter in force on the interface, 0 when off;
// none when unknown.
std::optional<int> reversePathFilter(const QString &interfaceName);

IpCounters ipCounters(QAbstractSocket::NetworkLayerProtocol family);

// The parsers of the Linux tables, for their tests.
namespace LinuxTables {
QList<RouteEntry> parseIpv4Routes(const QByteArray &procNetRoute);
QList<RouteEntry> parseIpv6Routes(const QByteArray &procNetIpv6Route);
QList<MulticastMembership> parseIgmp(const QByteArray &procNetIgmp);
QList<MulticastMembership> parseIgmp6(const QByteArray &procNetIgmp6);
// One named counter of /proc/net/netstat or /proc/net/snmp ("IpExt", "InMcastPkts"), whose lines
// come in pairs: names, then values.
std::optional<quint64> pairedCounter(const QByteArray &table, const QByteArray &section, const QByteArray &name);
// The packets an interface received, from /proc/net/dev.
std::optional<quint64> receivedPackets(const QByteArray &procNetDev, const QString &interfaceName);
// One counter of /proc/net/snmp6 ("Ip6InMcastPkts   12").
std::optional<quint64> listedCounter(const QByteArray &table, const QByteArray &name);
} // namespace LinuxTables

} // namespace Platform
