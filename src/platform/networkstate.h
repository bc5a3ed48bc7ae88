#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <optional>

// What the operating system tells an unprivileged program about multicast reception: routes,
// group memberships and receive counters. Linux asks the kernel's routing over netlink (policy
// rules included) and reads /proc; Windows asks the IP helper for the route and the interface
// counters and knows no memberships, reverse-path filter or drop counters (those stay empty).
// Any thread.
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
    QHostAddress source; // the one sender of a source-specific membership; null for any-source
};

// Counters of the IPv4 layer, for the whole machine (Linux: the network namespace). IPv6 has
// none that tell: the kernel counts an IPv6 multicast datagram before it checks the group is
// joined, so datagrams of groups nobody here joined would read as dropped ones.
struct IpCounters {
    std::optional<quint64> multicastPacketsIn; // multicast datagrams that passed routing: of groups joined here
    // Datagrams the IP layer handed on past its input hook: to a protocol (UDP, IGMP, TCP, …, as
    // they arrive, not as programs read them), to none known, or as fragments to reassemble.
    // Read just before and just after multicastPacketsIn, which lies between the two. A multicast
    // datagram past routing that is not handed on was dropped on the way in (a firewall rule).
    std::optional<quint64> handedOnBefore;
    std::optional<quint64> handedOnAfter;
    std::optional<quint64> reversePathDrops; // datagrams the reverse-path filter dropped
};

// The routing table of the group's family, as the system keeps it; empty when it cannot be read.
QList<RouteEntry> routes(QAbstractSocket::NetworkLayerProtocol family);

// The route the system takes to address, as it chooses it (Linux: the kernel's answer to a route
// query, policy rules included); none without one.
std::optional<RouteEntry> routeTo(const QHostAddress &address);

// Every interface's multicast groups, a source-specific group once for each of its senders;
// none when the system does not say.
std::optional<QList<MulticastMembership>> multicastMemberships();

// Whether an interface is switched on (up) and its link carries traffic (running: carrier, the
// far end up); none when there is no such interface.
struct InterfaceState {
    bool up = false;
    bool running = false;
};
std::optional<InterfaceState> interfaceState(const QString &interfaceName);

// Why the system refuses to join a group, as its error code tells it.
enum class JoinRefusal {
    None,          // it joins
    NoInterface,   // no interface for the group: no route for it, or no such interface
    TooManyGroups, // this machine's limit of memberships is reached
    NotAllowed,    // the program may not join
    Other,
};
// Joins group (from source where it is not null) on the interface (the system's choice when
// empty) on a socket of its own and leaves again; says why the system refuses. GLib keeps only
// the text of the system's error, not its code.
JoinRefusal tryJoin(const QHostAddress &group, const QHostAddress &source, const QString &interfaceName);

// The packets each interface has received since it came up, by name.
QHash<QString, quint64> receivedPackets();

// The strict (1) or loose (2) IPv4 reverse-path filter in force on the interface, 0 when off;
// none when unknown.
std::optional<int> reversePathFilter(const QString &interfaceName);

IpCounters ipv4Counters();

// The parsers of the Linux tables, for their tests.
namespace LinuxTables {
QList<RouteEntry> parseIpv4Routes(const QByteArray &procNetRoute);
QList<RouteEntry> parseIpv6Routes(const QByteArray &procNetIpv6Route);
QList<MulticastMembership> parseIgmp(const QByteArray &procNetIgmp);
QList<MulticastMembership> parseIgmp6(const QByteArray &procNetIgmp6);
// The senders of source-specific memberships, from /proc/net/mcfilter and /proc/net/mcfilter6.
QList<MulticastMembership> parseMcfilter(const QByteArray &procNetMcfilter);
QList<MulticastMembership> parseMcfilter6(const QByteArray &procNetMcfilter6);
// One named counter of /proc/net/netstat or /proc/net/snmp ("IpExt", "InMcastPkts"), whose lines
// come in pairs: names, then values.
std::optional<quint64> pairedCounter(const QByteArray &table, const QByteArray &section, const QByteArray &name);
// The packets each interface received, from /proc/net/dev.
QHash<QString, quint64> receivedPackets(const QByteArray &procNetDev);
} // namespace LinuxTables

} // namespace Platform
