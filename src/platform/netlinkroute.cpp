// The kernel's own choice of route, asked over netlink as "ip route get" asks it: the answer
// follows the policy rules and every routing table, as the packets of a join will. Linux only.
#include "platform/networkstate.h"

#ifndef Q_OS_WIN

#include <QNetworkInterface>

#include <arpa/inet.h>
#include <cstring>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

namespace {
// Lets unique_ptr close the netlink socket on each way out of routeTo; unique_ptr does not call it
// for a null pointer, so a failed open needs no closing.
struct SocketCloser {
    void operator()(mnl_socket *socket) const { mnl_socket_close(socket); }
};

// Carries the result through the libmnl callbacks as their untyped data pointer. The family must
// be set before the callbacks run, because a route attribute holds bare address bytes that do not
// say which family they belong to.
struct RouteAnswer {
    int family = AF_INET;
    RouteEntry route;
    bool found = false;
};

QHostAddress addressOf(const nlattr *attribute, int family)
{
    // The payload length has to match the family before any byte is read; any other length gives a
    // null address.
    const void *bytes = mnl_attr_get_payload(attribute);
    if (family == AF_INET6 && mnl_attr_get_payload_len(attribute) == 16)
        return QHostAddress(static_cast<const quint8 *>(bytes));
    if (family == AF_INET && mnl_attr_get_payload_len(attribute) == 4) {
        quint32 networkOrder = 0;
        // Copied out rather than read through a cast pointer, which would assume alignment. ntohl
        // follows because QHostAddress takes an IPv4 number in host order: bytes 192, 0, 2, 1
        // become 0xC0000201.
        std::memcpy(&networkOrder, bytes, 4);
        return QHostAddress(ntohl(networkOrder));
    }
    return QHostAddress();
}

int routeAttribute(const nlattr *attribute, void *data)
{
    auto *answer = static_cast<RouteAnswer *>(data);
    switch (mnl_attr_get_type(attribute)) {
    case RTA_OIF:
        // The index is read only once its size is known to be 32 bits. If no interface has that
        // index any more, the name stays empty and routeMessage reports nothing found.
        if (mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0)
            answer->route.interfaceName = QNetworkInterface::interfaceNameFromIndex(int(mnl_attr_get_u32(attribute)));
        break;
    case RTA_GATEWAY:
        answer->route.gateway = addressOf(attribute, answer->family);
        break;
    case RTA_DST:
        answer->route.destination = addressOf(attribute, answer->family);
        break;
    default:
        break;
    }
    return MNL_CB_OK;
}

int routeMessage(const nlmsghdr *message, void *data)
{
    auto *answer = static_cast<RouteAnswer *>(data);
    const auto *route = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
    // The kernel can answer with a route that refuses the traffic. Leaving found false makes
    // routeTo return none for it.
    if (route->rtm_type == RTN_UNREACHABLE || route->rtm_type == RTN_PROHIBIT || route->rtm_type == RTN_BLACKHOLE)
        return MNL_CB_OK;
    answer->route.prefixLength = route->rtm_dst_len;
    // The attributes start behind the rtmsg header, hence the offset. They must be parsed before
    // found is set, since a route counts as found only when it names an interface.
    mnl_attr_parse(message, sizeof(*route), routeAttribute, answer);
    answer->found = !answer->route.interfaceName.isEmpty();
    return MNL_CB_OK;
}
} // namespace

std::optional<RouteEntry> routeTo(const QHostAddress &address)
{
    const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (!ipv6 && address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const std::unique_ptr<mnl_socket, SocketCloser> socket(mnl_socket_open(NETLINK_ROUTE));
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return std::nullopt;

    // Holds the request first and the reply later, so request and route point into memory that the
    // receive overwrites.
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *request = mnl_nlmsg_put_header(buffer);
    request->nlmsg_type = RTM_GETROUTE;
    request->nlmsg_flags = NLM_F_REQUEST;
    const unsigned sequence = 1;
    request->nlmsg_seq = sequence;
    auto *route = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(request, sizeof(rtmsg)));
    route->rtm_family = ipv6 ? AF_INET6 : AF_INET;
    route->rtm_dst_len = ipv6 ? 128 : 32;
    if (ipv6) {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        mnl_attr_put(request, RTA_DST, 16, bytes.c);
    } else {
        // The attribute is stored as raw memory, so the host-order number is turned into network
        // order first.
        mnl_attr_put_u32(request, RTA_DST, htonl(address.toIPv4Address()));
    }
    if (mnl_socket_sendto(socket.get(), request, request->nlmsg_len) < 0)
        return std::nullopt;

    RouteAnswer answer;
    // Taken while the request is still in the buffer; after the receive, route would point at
    // bytes of the reply.
    answer.family = route->rtm_family;
    const unsigned portId = mnl_socket_get_portid(socket.get());
    // One read is enough: the request names one address and does not ask for a dump of the table.
    // mnl_cb_run then checks the sequence number and port against the request.
    const ssize_t received = mnl_socket_recvfrom(socket.get(), buffer, sizeof(buffer));
    // An error answer (no route: ENETUNREACH) ends the run with -1 and leaves nothing found.
    if (received <= 0 || mnl_cb_run(buffer, size_t(received), sequence, portId, routeMessage, &answer) < 0
        || !answer.found)
        return std::nullopt;
    if (answer.route.destination.isNull())
        answer.route.destination = address;
    return answer.route;
}

} // namespace Platform

#endif
