/*
 * Opens a UDP socket for one multicast group and turns a refused join into words for the user. The
 * steps run in a fixed order: check the addresses, create the socket, limit it to the groups it
 * joins, bind it, then join once per interface. A failure at any step leaves through one helper
 * that records the reason and returns null, while the owning pointers release what was opened so
 * far. After a refused join, a second attempt through Platform::tryJoin finds the reason that
 * joinRefusalText puts into words.
 */
#include <gio/gio.h>

#include "pipeline/network/multicastsocket.h"

#include "platform/networkstate.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>

#ifndef G_OS_WIN32
#include <netinet/in.h>
#endif

namespace {
using GInetAddressPtr = std::unique_ptr<GInetAddress, GObjectDeleter>;
using GSocketAddressPtr = std::unique_ptr<GSocketAddress, GObjectDeleter>;

QString messageOf(const GErrorPtr &error)
{
    return QString::fromUtf8(error ? error->message : "unknown error");
}

// Linux hands a socket bound to a group's port the datagrams of every group that any socket of
// the host joined on that port, unless told otherwise; other systems deliver only what the socket
// joined.
bool receiveOnlyJoinedGroups(GSocket *socket, GSocketFamily family, GErrorPtr &error)
{
    GError *raw = nullptr;
    // Stays true where the options are not defined, so the caller goes on without setting
    // anything.
    bool done = true;
#if defined(IP_MULTICAST_ALL) && defined(IPV6_MULTICAST_ALL)
    // The option's level and name must match the family the socket was created with. The value 0
    // limits delivery to the groups this socket joined.
    done = family == G_SOCKET_FAMILY_IPV6 ? g_socket_set_option(socket, IPPROTO_IPV6, IPV6_MULTICAST_ALL, 0, &raw)
                                          : g_socket_set_option(socket, IPPROTO_IP, IP_MULTICAST_ALL, 0, &raw);
#else
    Q_UNUSED(socket)
    Q_UNUSED(family)
#endif
    error.reset(raw);
    return done;
}

// Where the socket is bound: the group itself where the system allows it (only that group's
// datagrams reach it), any address on Windows.
GSocketAddressPtr bindAddress(GInetAddress *group, int port)
{
#ifdef G_OS_WIN32
    // The any address must be of the group's family, because the socket was created for that
    // family.
    const GInetAddressPtr any(g_inet_address_new_any(g_inet_address_get_family(group)));
    return GSocketAddressPtr(g_inet_socket_address_new(any.get(), guint16(port)));
#else
    return GSocketAddressPtr(g_inet_socket_address_new(group, guint16(port)));
#endif
}
} // namespace

UserText joinRefusalText(Platform::JoinRefusal refusal)
{
    // Other, and any value outside the enumeration, end at the general text below the switch.
    // QT_TRANSLATE_NOOP only marks a literal for translation; the text stays English here.
    switch (refusal) {
    case Platform::JoinRefusal::None:
        return UserText();
    case Platform::JoinRefusal::NoInterface:
        return UserText(QT_TRANSLATE_NOOP("Status", "the system has no interface for the group (no route for it, or no such interface)"));
    case Platform::JoinRefusal::TooManyGroups:
        return UserText(QT_TRANSLATE_NOOP("Status", "the system has joined as many groups as it allows"));
    case Platform::JoinRefusal::NotAllowed:
        return UserText(QT_TRANSLATE_NOOP("Status", "the system does not allow this program to join it"));
    case Platform::JoinRefusal::Other:
        break;
    }
    return UserText(QT_TRANSLATE_NOOP("Status", "the system refused the join"));
}

GSocketPtr openMulticastSocket(const QString &source, const QString &group, int port, const QStringList &interfaces,
                               QString *why, UserText *refusal)
{
    // Each refusal after this point returns through here, so why is filled in whenever null is
    // returned and the caller gave a place for it.
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return GSocketPtr();
    };
    // Only a numeric address parses; a host name gives null and is refused below, before its
    // family is read.
    const GInetAddressPtr groupAddress(g_inet_address_new_from_string(group.toUtf8().constData()));
    if (!groupAddress || !g_inet_address_get_is_multicast(groupAddress.get()))
        return refuse(QStringLiteral("%1 is no multicast group address").arg(group));
    const GInetAddressPtr sourceAddress(
        source.isEmpty() ? nullptr : g_inet_address_new_from_string(source.toUtf8().constData()));
    const GSocketFamily family = g_inet_address_get_family(groupAddress.get());
    // A source that does not parse is refused rather than treated as empty, which would admit any
    // sender. The null check comes first because the family is read from the parsed address.
    if (!source.isEmpty() && (!sourceAddress || g_inet_address_get_family(sourceAddress.get()) != family))
        return refuse(QStringLiteral("the source %1 is no address of the group's family").arg(source));

    GError *raw = nullptr;
    GSocketPtr socket(g_socket_new(family, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, &raw));
    GErrorPtr error(raw);
    if (!socket)
        return refuse(QStringLiteral("cannot open a socket for %1: %2").arg(group, messageOf(error)));
    if (!receiveOnlyJoinedGroups(socket.get(), family, error))
        return refuse(QStringLiteral("cannot keep other groups off the socket: %1").arg(messageOf(error)));
    const GSocketAddressPtr address = bindAddress(groupAddress.get(), port);
    // TRUE allows the address to be reused, so that other sockets which allow it too can be bound
    // to the same port.
    if (!g_socket_bind(socket.get(), address.get(), TRUE, &raw)) {
        error.reset(raw);
        return refuse(QStringLiteral("cannot bind to port %1: %2").arg(port).arg(messageOf(error)));
    }

    // An empty list becomes a list of one null name, so the loop still runs once and the join gets
    // a null interface, which leaves the choice to the system.
    const QStringList joinedOn = interfaces.isEmpty() ? QStringList{QString()} : interfaces;
    for (const QString &iface : joinedOn) {
        const QByteArray name = iface.toUtf8();
        // GLib joins an IPv6 group on the system's choice of interface for a name it cannot find.
        if (!iface.isEmpty() && QNetworkInterface::interfaceIndexFromName(iface) == 0)
            raw = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such interface");
        else
            g_socket_join_multicast_group_ssm(socket.get(), groupAddress.get(), sourceAddress.get(),
                                              iface.isEmpty() ? nullptr : name.constData(), &raw);
        // A successful join leaves raw null, so error ends up set exactly when this interface was
        // refused, by the lookup or by the join.
        error.reset(raw);
        if (error) {
            const QString from = source.isEmpty() ? QString() : QStringLiteral(" from %1").arg(source);
            const QString on = iface.isEmpty() ? QString() : QStringLiteral(" on %1").arg(iface);
            // GLib keeps the system's words, not its code: a join tried for it tells why.
            qDebug() << "The join of" << group << "was refused:" << messageOf(error);
            // The attempt uses the same group, source and interface as the refused join; a null
            // QHostAddress stands for any sender.
            const UserText words = joinRefusalText(
                Platform::tryJoin(QHostAddress(group), source.isEmpty() ? QHostAddress() : QHostAddress(source), iface));
            if (refusal)
                *refusal = words;
            // One refused interface fails the whole call: with two interfaces, a refusal on the
            // second also gives up the join already made on the first, as the socket is released
            // on return. Passing all four texts to one arg() keeps a percent sign in one of them
            // from being taken for a placeholder.
            return refuse(QStringLiteral("cannot join %1%2%3: %4").arg(group, from, on, words.english()));
        }
    }
    if (why)
        why->clear();
    return socket;
}
