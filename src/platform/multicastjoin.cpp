// A join tried for its answer: the system's own error code, which says why it refuses.
#include "platform/networkstate.h"

#include <QNetworkInterface>
#include <cstring>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2ipdef.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {
// Writes address in the layout of its own family. Clearing the whole storage first leaves the port
// and the other unused fields at zero; whatever is not IPv6 is written as IPv4.
void putAddress(const QHostAddress &address, sockaddr_storage *storage)
{
    std::memset(storage, 0, sizeof *storage);
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(storage);
        in6->sin6_family = AF_INET6;
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
    } else {
        auto *in4 = reinterpret_cast<sockaddr_in *>(storage);
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
}

#ifdef Q_OS_WIN
using Socket = SOCKET;
// SOCKET is unsigned on Windows, so a failed socket is told by this value and not by a test for
// below zero.
constexpr Socket noSocket = INVALID_SOCKET;
void closeSocket(Socket socket) { closesocket(socket); }
int lastError() { return WSAGetLastError(); }
JoinRefusal refusalOf(int error)
{
    switch (error) {
    case WSAEADDRNOTAVAIL:
    case WSAENETUNREACH:
    case WSAENETDOWN:
        return JoinRefusal::NoInterface;
    case WSAENOBUFS:
        return JoinRefusal::TooManyGroups;
    case WSAEACCES:
        return JoinRefusal::NotAllowed;
    default:
        return JoinRefusal::Other;
    }
}
#else
using Socket = int;
constexpr Socket noSocket = -1;
void closeSocket(Socket socket) { close(socket); }
int lastError() { return errno; }
// Sorts errno values into the same answers as the Windows branch; a shortage of memory counts as
// TooManyGroups, and a code not listed becomes Other.
JoinRefusal refusalOf(int error)
{
    switch (error) {
    case ENODEV:
    case ENXIO:
    case EADDRNOTAVAIL:
    case ENETUNREACH:
        return JoinRefusal::NoInterface;
    case ENOBUFS:
    case ENOMEM:
        return JoinRefusal::TooManyGroups;
    case EPERM:
    case EACCES:
        return JoinRefusal::NotAllowed;
    default:
        return JoinRefusal::Other;
    }
}
#endif
} // namespace

// Joins the group on a UDP socket made for this one call, which is neither bound nor read. A null
// source asks for the group from any sender, otherwise for that source alone. None means that the
// system accepted the join, not that data arrives.
JoinRefusal tryJoin(const QHostAddress &group, const QHostAddress &source, const QString &interfaceName)
{
    const bool ipv6 = group.protocol() == QAbstractSocket::IPv6Protocol;
    // The option level has to match the family of the socket, and both follow the group's address.
    const int level = ipv6 ? IPPROTO_IPV6 : IPPROTO_IP;
    const unsigned interfaceIndex =
        interfaceName.isEmpty() ? 0u : unsigned(QNetworkInterface::interfaceIndexFromName(interfaceName));
    // Index 0 in a request lets the system choose the interface. A name that is not found also
    // gives 0, so it must end here, or the join would be tried on some other interface and answer
    // for the wrong one.
    if (!interfaceName.isEmpty() && interfaceIndex == 0)
        return JoinRefusal::NoInterface;
    const Socket probe = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    if (probe == noSocket)
        return JoinRefusal::Other;
    int result = 0;
    if (source.isNull()) {
        group_req request = {};
        request.gr_interface = interfaceIndex;
        putAddress(group, &request.gr_group);
        result = setsockopt(probe, level, MCAST_JOIN_GROUP, reinterpret_cast<const char *>(&request), sizeof request);
    } else {
        group_source_req request = {};
        request.gsr_interface = interfaceIndex;
        putAddress(group, &request.gsr_group);
        // source has to be of the group's family: each address is laid out by its own protocol,
        // while socket and level follow the group.
        putAddress(source, &request.gsr_source);
        result = setsockopt(probe, level, MCAST_JOIN_SOURCE_GROUP, reinterpret_cast<const char *>(&request),
                            sizeof request);
    }
    // The error code is read before the socket is closed, since closing can overwrite it.
    const JoinRefusal refusal = result == 0 ? JoinRefusal::None : refusalOf(lastError());
    closeSocket(probe); // leaves the group
    return refusal;
}

} // namespace Platform
