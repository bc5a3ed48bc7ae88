/*
 * Turns the system's network tables into routes, group memberships, interface flags and packet
 * counters, with one set of functions for Windows and one for other systems. Outside Windows, most
 * public functions read a /proc file whole and hand its text to a LinuxTables parser, which
 * touches no file itself and so can be run on sample text. interfaceState uses an ioctl instead,
 * and reversePathFilter converts its two small files directly. The parsers skip lines they cannot
 * use, so an unreadable table looks like an empty one unless the caller checks. No state is kept
 * between calls.
 */
#include "platform/networkstate.h"

#include <QFile>
#include <QNetworkInterface>
#include <QtEndian>

#ifndef Q_OS_WIN
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#endif

namespace Platform {

namespace {

#ifdef Q_OS_WIN
// Whether address lies in destination/prefixLength (same family).
bool covers(const RouteEntry &route, const QHostAddress &address)
{
    // A prefix length of 0 covers every address of its family, so a default route always matches;
    // the family check keeps an IPv4 default from matching an IPv6 address.
    return route.destination.protocol() == address.protocol()
           && address.isInSubnet(route.destination, route.prefixLength);
}
#endif

#ifndef Q_OS_WIN
constexpr unsigned routeUp = 0x0001;     // RTF_UP
constexpr unsigned routeReject = 0x0200; // RTF_REJECT: an unreachable or prohibit route

// A file that cannot be opened and one with no content both come back as an empty array; callers
// that must tell failure from "nothing there" have to know whether the table can be empty.
QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    // Files in /proc report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A 32-bit IPv4 value as /proc prints it: the address's bytes in memory order, read as a number
// of this machine's byte order.
QHostAddress ipv4FromProcHex(const QByteArray &hex)
{
    bool ok = false;
    const quint32 memoryOrder = hex.toUInt(&ok, 16);
    return ok ? QHostAddress(qFromBigEndian(memoryOrder)) : QHostAddress();
}

// 32 hexadecimal digits, the address's bytes in order.
QHostAddress ipv6FromProcHex(const QByteArray &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hexadecimal, so the text length alone proves nothing:
    // 32 characters with a bad one among them give fewer than 16 bytes. Both checks must pass
    // before the constructor reads 16 bytes from the pointer.
    if (hex.size() != 32 || bytes.size() != 16)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const quint8 *>(bytes.constData()));
}

// The sum of counters, none when any is unknown.
std::optional<quint64> sum(std::initializer_list<std::optional<quint64>> counters)
{
    quint64 total = 0;
    for (const std::optional<quint64> &counter : counters) {
        // A partial total would pass for a real but smaller count, so one missing counter makes
        // the whole sum unknown.
        if (!counter)
            return std::nullopt;
        total += *counter;
    }
    return total;
}

int prefixFromMask(quint32 mask)
{
    int bits = 0;
    for (; mask; mask &= mask - 1)
        ++bits;
    return bits;
}
#endif

} // namespace

namespace LinuxTables {

QList<RouteEntry> parseIpv4Routes(const QByteArray &procNetRoute)
{
    QList<RouteEntry> entries;
#ifndef Q_OS_WIN
    const QList<QByteArray> lines = procNetRoute.split('\n');
    // Starts at 1 because the first line holds the column titles.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        // The newline at the end of the table leaves an empty last piece after the split; it has a
        // single empty field and is dropped here, as is any line too short to hold the mask in
        // column 7.
        if (fields.size() < 8)
            continue;
        const unsigned flags = fields.at(3).toUInt(nullptr, 16);
        // Only routes that are up and do carry traffic are kept; a reject route would otherwise
        // look like a usable one.
        if (!(flags & routeUp) || (flags & routeReject))
            continue;
        RouteEntry entry;
        entry.interfaceName = QString::fromUtf8(fields.at(0));
        entry.destination = ipv4FromProcHex(fields.at(1));
        const QHostAddress gateway = ipv4FromProcHex(fields.at(2));
        if (gateway.toIPv4Address() != 0)
            entry.gateway = gateway;
        entry.prefixLength = prefixFromMask(fields.at(7).toUInt(nullptr, 16));
        if (!entry.destination.isNull())
            entries << entry;
    }
#else
    Q_UNUSED(procNetRoute)
#endif
    return entries;
}

QList<RouteEntry> parseIpv6Routes(const QByteArray &procNetIpv6Route)
{
    QList<RouteEntry> entries;
#ifndef Q_OS_WIN
    // This table has no title line, so reading starts at the first line, unlike in
    // parseIpv4Routes.
    for (const QByteArray &line : procNetIpv6Route.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        const unsigned flags = fields.at(8).toUInt(nullptr, 16);
        if (!(flags & routeUp) || (flags & routeReject))
            continue;
        RouteEntry entry;
        entry.destination = ipv6FromProcHex(fields.at(0));
        // The prefix length is hexadecimal as well: 40 stands for 64 and 80 for 128.
        entry.prefixLength = int(fields.at(1).toUInt(nullptr, 16));
        const QHostAddress gateway = ipv6FromProcHex(fields.at(4));
        // An all-zero next hop means on the link, so the entry keeps its null gateway.
        if (gateway != QHostAddress::AnyIPv6)
            entry.gateway = gateway;
        entry.interfaceName = QString::fromUtf8(fields.at(9));
        if (!entry.destination.isNull())
            entries << entry;
    }
#else
    Q_UNUSED(procNetIpv6Route)
#endif
    return entries;
}

QList<MulticastMembership> parseIgmp(const QByteArray &procNetIgmp)
{
    // "1\tlo        :     2      V3" starts an interface; the lines under it are
    // "\t\t\t\t010000E0     1 0:00000000\t\t0", one group each.
    QList<MulticastMembership> memberships;
#ifndef Q_OS_WIN
    // Carries over from an interface's line to the group lines under it, which do not repeat the
    // name.
    QString interfaceName;
    const QList<QByteArray> lines = procNetIgmp.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (line.isEmpty() || fields.isEmpty())
            continue;
        if (!line.startsWith('\t')) {
            interfaceName = fields.size() >= 2 ? QString::fromUtf8(fields.at(1)) : QString();
            continue;
        }
        const QHostAddress group = ipv4FromProcHex(fields.at(0));
        // A group line that follows no usable interface line is dropped, since it could not be
        // attributed to an interface.
        if (!interfaceName.isEmpty() && !group.isNull())
            memberships << MulticastMembership{interfaceName, group, QHostAddress()};
    }
#else
    Q_UNUSED(procNetIgmp)
#endif
    return memberships;
}

QList<MulticastMembership> parseIgmp6(const QByteArray &procNetIgmp6)
{
    // "2    eth0            ff0200000000000000000001ff000001     1 00000004 0"
    QList<MulticastMembership> memberships;
#ifndef Q_OS_WIN
    for (const QByteArray &line : procNetIgmp6.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        // The address is plain bytes in order, so no swap is needed: the digits above are
        // ff02::1:ff00:1. Each line names its own interface, so nothing is carried from line to
        // line as in parseIgmp.
        const QHostAddress group = ipv6FromProcHex(fields.at(2));
        if (!group.isNull())
            memberships << MulticastMembership{QString::fromUtf8(fields.at(1)), group, QHostAddress()};
    }
#else
    Q_UNUSED(procNetIgmp6)
#endif
    return memberships;
}

QList<MulticastMembership> parseMcfilter(const QByteArray &procNetMcfilter)
{
    // "Idx Device        MCA        SRC    INC    EXC" then
    // "  2   eth0 0xe8010101 0xc0000201      1      0": group and sender as numbers.
    QList<MulticastMembership> memberships;
#ifndef Q_OS_WIN
    const QList<QByteArray> lines = procNetMcfilter.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        bool groupOk = false;
        bool sourceOk = false;
        // The fifth column counts includes of the sender. A row where it is 0 only excludes a
        // sender and so is no source-specific membership.
        if (fields.size() < 6 || fields.at(4).toULongLong() == 0)
            continue; // not an included sender
        const quint32 group = fields.at(2).toUInt(&groupOk, 16);
        const quint32 source = fields.at(3).toUInt(&sourceOk, 16);
        if (groupOk && sourceOk)
            memberships << MulticastMembership{QString::fromUtf8(fields.at(1)), QHostAddress(group), QHostAddress(source)};
    }
#else
    Q_UNUSED(procNetMcfilter)
#endif
    return memberships;
}

QList<MulticastMembership> parseMcfilter6(const QByteArray &procNetMcfilter6)
{
    // "Idx Device                Multicast Address                   Source Address    INC    EXC" then
    // "  2 eth0    ff3e0000000000000000000000000001 20010db8000000000000000000000001     1     0"
    QList<MulticastMembership> memberships;
#ifndef Q_OS_WIN
    for (const QByteArray &line : procNetMcfilter6.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // This also drops the title line, although the loop starts at the first line: split at
        // blanks, its fifth field is the word "Source", which converts to 0.
        if (fields.size() < 6 || fields.at(4).toULongLong() == 0)
            continue;
        const QHostAddress group = ipv6FromProcHex(fields.at(2));
        const QHostAddress source = ipv6FromProcHex(fields.at(3));
        if (!group.isNull() && !source.isNull())
            memberships << MulticastMembership{QString::fromUtf8(fields.at(1)), group, source};
    }
#else
    Q_UNUSED(procNetMcfilter6)
#endif
    return memberships;
}

std::optional<quint64> pairedCounter(const QByteArray &table, const QByteArray &section, const QByteArray &name)
{
    // The colon keeps one section from matching another that starts with the same letters: "Ip:"
    // does not match a line starting with "IpExt:".
    const QByteArray prefix = section + ':';
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        // Names and values carry the same label, so the first two neighbouring lines with it are
        // the pair, names first. The loop stops one short of the end because it looks at the line
        // after.
        if (!lines.at(i).startsWith(prefix) || !lines.at(i + 1).startsWith(prefix))
            continue;
        const QList<QByteArray> names = lines.at(i).simplified().split(' ');
        const QList<QByteArray> values = lines.at(i + 1).simplified().split(' ');
        const int column = names.indexOf(name);
        bool ok = false;
        // Column 0 is the section label and -1 means the name is absent; both are refused, and so
        // is a name without a value beside it. With "IpExt: A B" over "IpExt: 5 7", B is at column
        // 2 and gives 7. ok stays false in the refused cases, which keeps an unknown counter apart
        // from a true 0.
        const quint64 value = column > 0 && column < values.size() ? values.at(column).toULongLong(&ok) : 0;
        if (ok)
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

QHash<QString, quint64> receivedPackets(const QByteArray &procNetDev)
{
    // "  eth0: 123456 789 0 0 0 0 0 0 …": bytes, then packets received.
    QHash<QString, quint64> packets;
    for (const QByteArray &line : procNetDev.split('\n')) {
        const int colon = line.indexOf(':');
        // Only the text after the colon is split, so the columns stay in place even when the first
        // number follows the colon without a blank.
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        // The title lines have no colon, so indexOf gives -1 and they are skipped.
        const quint64 received = colon > 0 && fields.size() > 1 ? fields.at(1).toULongLong(&ok) : 0;
        if (ok)
            packets.insert(QString::fromUtf8(line.left(colon).trimmed()), received);
    }
    return packets;
}

} // namespace LinuxTables

#ifndef Q_OS_WIN

QList<RouteEntry> routes(QAbstractSocket::NetworkLayerProtocol family)
{
    // Any family other than IPv6 gets the IPv4 table. A table that cannot be read parses to an
    // empty list.
    if (family == QAbstractSocket::IPv6Protocol)
        return LinuxTables::parseIpv6Routes(readProcFile(QStringLiteral("/proc/net/ipv6_route")));
    return LinuxTables::parseIpv4Routes(readProcFile(QStringLiteral("/proc/net/route")));
}

std::optional<QList<MulticastMembership>> multicastMemberships()
{
    const QByteArray igmp = readProcFile(QStringLiteral("/proc/net/igmp"));
    // The table begins with a title line even when no group is joined, so empty text means it
    // could not be read. The other three tables are not checked: one that is missing just adds no
    // entries.
    if (igmp.isEmpty())
        return std::nullopt;
    return LinuxTables::parseIgmp(igmp) + LinuxTables::parseIgmp6(readProcFile(QStringLiteral("/proc/net/igmp6")))
           + LinuxTables::parseMcfilter(readProcFile(QStringLiteral("/proc/net/mcfilter")))
           + LinuxTables::parseMcfilter6(readProcFile(QStringLiteral("/proc/net/mcfilter6")));
}

std::optional<InterfaceState> interfaceState(const QString &interfaceName)
{
    // The kernel's own flags: Qt counts an interface whose link is down as not up either.
    const QByteArray name = interfaceName.toUtf8();
    // The name needs room for its closing zero byte: with an IFNAMSIZ of 16, 15 bytes fit. A
    // longer name is refused rather than cut, since the cut name could be that of another
    // interface.
    if (name.isEmpty() || name.size() >= IFNAMSIZ)
        return std::nullopt;
    // The socket is only a handle for the ioctl; nothing is sent or received on it.
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return std::nullopt;
    // Zeroed first, because the copy below brings no terminator of its own.
    ifreq request = {};
    std::memcpy(request.ifr_name, name.constData(), size_t(name.size()));
    const bool known = ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    // Closed before the result is looked at, so that both ways out release it.
    close(probe);
    if (!known)
        return std::nullopt;
    return InterfaceState{(request.ifr_flags & IFF_UP) != 0, (request.ifr_flags & IFF_RUNNING) != 0};
}

QHash<QString, quint64> receivedPackets()
{
    // /proc/net/dev, not /sys/class/net: it always shows this process's network namespace.
    return LinuxTables::receivedPackets(readProcFile(QStringLiteral("/proc/net/dev")));
}

std::optional<int> reversePathFilter(const QString &interfaceName)
{
    // The name becomes part of a path below. A slash, which no Linux interface name contains,
    // would make the path lead elsewhere.
    if (interfaceName.isEmpty() || interfaceName.contains(QLatin1Char('/')))
        return std::nullopt;
    bool allOk = false;
    bool ownOk = false;
    const QString conf = QStringLiteral("/proc/sys/net/ipv4/conf/%1/rp_filter");
    const int all = readProcFile(conf.arg(QStringLiteral("all"))).trimmed().toInt(&allOk);
    const int own = readProcFile(conf.arg(interfaceName)).trimmed().toInt(&ownOk);
    // Both values are needed: with only one of them known, the larger could not be told. For
    // example, all at 1 and the interface at 0 give 1, while all at 1 and the interface at 2 give
    // 2.
    if (!allOk || !ownOk)
        return std::nullopt;
    return qMax(all, own); // the kernel applies the larger of the two
}

IpCounters ipv4Counters()
{
    // What the IP layer handed on, read on both sides of the multicast count: a datagram counted
    // there a moment after the first read is handed on before the second.
    const auto handedOn = [](const QByteArray &snmp) {
        return sum({LinuxTables::pairedCounter(snmp, "Ip", "InDelivers"),
                    LinuxTables::pairedCounter(snmp, "Ip", "InUnknownProtos"),
                    LinuxTables::pairedCounter(snmp, "Ip", "ReasmReqds")});
    };
    IpCounters counters;
    counters.handedOnBefore = handedOn(readProcFile(QStringLiteral("/proc/net/snmp")));
    // The three reads must stay in this order, as the two sums are meant to bracket the multicast
    // count. Both counters taken from this table come from the same reading of it.
    const QByteArray netstat = readProcFile(QStringLiteral("/proc/net/netstat"));
    counters.handedOnAfter = handedOn(readProcFile(QStringLiteral("/proc/net/snmp")));
    counters.multicastPacketsIn = LinuxTables::pairedCounter(netstat, "IpExt", "InMcastPkts");
    counters.reversePathDrops = LinuxTables::pairedCounter(netstat, "TcpExt", "IPReversePathFilter");
    return counters;
}

#else // Q_OS_WIN: the IP helper; memberships, the reverse-path filter and drop counters are not told.

namespace {
// The structure is a union, so the family field decides which member may be read. Any other family
// gives a null address.
QHostAddress fromSockaddr(const SOCKADDR_INET &address)
{
    if (address.si_family == AF_INET)
        return QHostAddress(reinterpret_cast<const sockaddr *>(&address.Ipv4));
    if (address.si_family == AF_INET6)
        return QHostAddress(reinterpret_cast<const sockaddr *>(&address.Ipv6));
    return QHostAddress();
}
} // namespace

QList<RouteEntry> routes(QAbstractSocket::NetworkLayerProtocol family)
{
    QList<RouteEntry> entries;
    PMIB_IPFORWARD_TABLE2 table = nullptr;
    // The system allocates the table only on success, so the early return has nothing to free.
    if (GetIpForwardTable2(family == QAbstractSocket::IPv6Protocol ? AF_INET6 : AF_INET, &table) != NO_ERROR)
        return entries;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IPFORWARD_ROW2 &row = table->Table[i];
        RouteEntry entry;
        entry.destination = fromSockaddr(row.DestinationPrefix.Prefix);
        entry.prefixLength = row.DestinationPrefix.PrefixLength;
        const QHostAddress gateway = fromSockaddr(row.NextHop);
        // An on-link route has an all-zero next hop; it is left out so that the gateway is null,
        // as in the Linux tables.
        if (!gateway.isNull() && gateway != QHostAddress::AnyIPv4 && gateway != QHostAddress::AnyIPv6)
            entry.gateway = gateway;
        entry.interfaceName = QNetworkInterface::interfaceNameFromIndex(int(row.InterfaceIndex));
        entries << entry;
    }
    // The rows belong to the system's block, so they must not be used after this; the entries hold
    // their own copies.
    FreeMibTable(table);
    return entries;
}

// The longest matching prefix of the table; Windows's own choice (metrics) is not asked.
std::optional<RouteEntry> routeTo(const QHostAddress &address)
{
    std::optional<RouteEntry> best;
    for (const RouteEntry &route : routes(address.protocol())) {
        if (covers(route, address) && (!best || route.prefixLength > best->prefixLength))
            best = route;
    }
    return best;
}

std::optional<QList<MulticastMembership>> multicastMemberships()
{
    // None rather than an empty list, which would claim that no group is joined.
    return std::nullopt;
}

std::optional<InterfaceState> interfaceState(const QString &interfaceName)
{
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(interfaceName);
    if (!interface.isValid())
        return std::nullopt;
    return InterfaceState{interface.flags().testFlag(QNetworkInterface::IsUp),
                          interface.flags().testFlag(QNetworkInterface::IsRunning)};
}

QHash<QString, quint64> receivedPackets()
{
    QHash<QString, quint64> packets;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        // Zeroed because GetIfEntry2 looks at the LUID first and uses the index only when the LUID
        // is 0.
        MIB_IF_ROW2 row = {};
        row.InterfaceIndex = ULONG(interface.index());
        // Index 0 marks an interface Qt has no index for. An interface whose query fails is left
        // out of the result instead of being reported with 0 packets. Unicast and non-unicast
        // packets are counted apart, so the two are added.
        if (row.InterfaceIndex != 0 && GetIfEntry2(&row) == NO_ERROR)
            packets.insert(interface.name(), quint64(row.InUcastPkts + row.InNUcastPkts));
    }
    return packets;
}

std::optional<int> reversePathFilter(const QString &)
{
    return std::nullopt;
}

IpCounters ipv4Counters()
{
    // All counters stay unset, which readers must take as unknown, not as zero.
    return IpCounters();
}

#endif

} // namespace Platform
