// The program's own multicast sockets, in a private network namespace of this test process: the
// loopback interface carries IPv4 groups, a veth pair IPv6 ones (sent out of one end, received on
// the other); two local addresses stand for two senders.
#include <gio/gio.h>

#include "config/endpoint.h"
#include "pipeline/network/multicastsocket.h"
#include "privatenetwork.h"

#include <QtTest>
#include <net/if.h>
#include <netinet/in.h>

namespace {
using GInetAddressPtr = std::unique_ptr<GInetAddress, GObjectDeleter>;
using GSocketAddressPtr = std::unique_ptr<GSocketAddress, GObjectDeleter>;

// Hands the command to a shell because the set-up chains its steps with &&: the exit code is 0
// only when each step of the chain succeeded. A shell that cannot be started gives a negative
// code, which also counts as failure.
bool run(const QString &command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// A sender bound to from that writes text to group:port through the loopback interface (IPv4) or
// out of orvexm2 (IPv6).
void send(const QString &from, const QString &group, int port, const QByteArray &text)
{
    // The family of the sender's address decides the socket type and the way out, so from and
    // group must be of the same family.
    const GInetAddressPtr source(g_inet_address_new_from_string(from.toUtf8().constData()));
    const GInetAddressPtr destination(g_inet_address_new_from_string(group.toUtf8().constData()));
    const GSocketFamily family = g_inet_address_get_family(source.get());
    GSocketPtr socket(g_socket_new(family, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, nullptr));
    // A failed check in this helper leaves only the helper: the test is marked as failed, but the
    // calling test function runs on.
    QVERIFY(socket);
    // Port 0 lets the system pick a free port; the senders are told apart by address alone.
    const GSocketAddressPtr local(g_inet_socket_address_new(source.get(), 0));
    QVERIFY(g_socket_bind(socket.get(), local.get(), TRUE, nullptr));
    if (family == G_SOCKET_FAMILY_IPV6)
        QVERIFY(g_socket_set_option(socket.get(), IPPROTO_IPV6, IPV6_MULTICAST_IF, int(if_nametoindex("orvexm2")), nullptr));
    const GSocketAddressPtr target(g_inet_socket_address_new(destination.get(), guint16(port)));
    QCOMPARE(g_socket_send_to(socket.get(), target.get(), text.constData(), gsize(text.size()), nullptr, nullptr),
             gssize(text.size()));
}

// Every datagram waiting on the socket, as text, in arrival order.
QStringList received(GSocket *socket)
{
    QStringList texts;
    // Only the first receive waits, for up to 1 s. After a datagram has come, the socket is
    // switched to non-blocking, so the loop ends as soon as the queue is empty; with timeout 0
    // alone, the next receive would wait forever. The socket stays non-blocking afterwards.
    g_socket_set_timeout(socket, 1);
    char buffer[64];
    for (;;) {
        const gssize size = g_socket_receive(socket, buffer, sizeof buffer, nullptr, nullptr);
        if (size <= 0)
            return texts;
        texts << QString::fromUtf8(buffer, int(size));
        g_socket_set_timeout(socket, 0);
        g_socket_set_blocking(socket, FALSE);
    }
}
} // namespace

class TestMulticastSocket : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Has to come before the ip commands: child processes inherit the namespace, and without
        // it they would change the machine's own network. A skip here skips all tests of the
        // class.
        if (!enterPrivateNetwork())
            QSKIP("no private network namespace for this process");
        // Both IPv6 senders live on orvexm2, so their datagrams arrive at orvexm1. With nodad the
        // addresses can be bound at once, instead of staying tentative during duplicate address
        // detection.
        QVERIFY(run("ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"
                    " && ip link add orvexm1 type veth peer name orvexm2 && ip link set orvexm1 up"
                    " && ip link set orvexm2 up && ip addr add 192.0.2.10/24 dev orvexm1"
                    " && ip addr add 2001:db8::1/64 dev orvexm2 nodad && ip addr add 2001:db8::2/64 dev orvexm2 nodad"));
    }

    // Two senders on one group and port: a source-specific socket takes the named one's datagrams
    // only; an any-source socket takes both. Neither takes another group's on the same port.
    void senders_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("otherGroup");
        QTest::addColumn<QString>("iface");
        QTest::newRow("IPv4") << "127.0.0.2" << "127.0.0.3" << "232.1.1.1" << "232.1.1.2" << "lo";
        QTest::newRow("IPv6") << "2001:db8::1" << "2001:db8::2" << "ff3e::1" << "ff3e::2" << "orvexm1";
    }
    void senders()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, other);
        QFETCH(QString, group);
        QFETCH(QString, otherGroup);
        QFETCH(QString, iface);
        const int port = 5004;
        QString why;
        // All three sockets share one port and are open together, before anything is sent: a
        // datagram to a group that nobody has joined yet would be lost.
        GSocketPtr specific = openMulticastSocket(wanted, group, port, {iface}, &why);
        QVERIFY2(specific, qPrintable(why));
        GSocketPtr anySource = openMulticastSocket(QString(), group, port, {iface}, &why);
        QVERIFY2(anySource, qPrintable(why));
        GSocketPtr otherGroupSocket = openMulticastSocket(QString(), otherGroup, port, {iface}, &why);
        QVERIFY2(otherGroupSocket, qPrintable(why));

        send(wanted, group, port, "wanted");
        send(other, group, port, "other");
        send(wanted, otherGroup, port, "other group");

        // Three datagrams went to port 5004, yet the sockets see one, two and one of them: the
        // port alone must not let a datagram through, the group and any named source must match
        // too.
        QCOMPARE(received(specific.get()), QStringList{"wanted"});
        QCOMPARE(received(anySource.get()), (QStringList{"wanted", "other"}));
        QCOMPARE(received(otherGroupSocket.get()), QStringList{"other group"});
    }

    // Each interface of a list is joined; a refusal names what was refused.
    void interfaces()
    {
        QString why;
        QVERIFY2(openMulticastSocket("127.0.0.2", "232.1.1.1", 5006, {"lo", "orvexm1"}, &why), qPrintable(why));
        QVERIFY2(openMulticastSocket(QString(), "ff3e::1", 5006, {"lo", "orvexm1"}, &why), qPrintable(why));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<QString>("why");
        // The joins on lo and nosuch0 belong to one call, so a single bad interface refuses the
        // whole socket. The expected text stops at the colon because only the start of the reason
        // is compared.
        QTest::newRow("no such interface")
            << "127.0.0.2" << "232.1.1.1" << QStringList{"lo", "nosuch0"} << "cannot join 232.1.1.1 from 127.0.0.2 on nosuch0: ";
        QTest::newRow("no such IPv6 interface")
            << "" << "ff3e::1" << QStringList{"nosuch0"} << "cannot join ff3e::1 on nosuch0: the system has no interface for the group (no route for it, or no such interface)";
        // The last two rows name no interface: here the addresses themselves are the ground for
        // refusal.
        QTest::newRow("source of the other family")
            << "2001:db8::1" << "232.1.1.1" << QStringList{} << "the source 2001:db8::1 is no address of the group's family";
        QTest::newRow("not a group") << "" << "192.0.2.10" << QStringList{} << "192.0.2.10 is no multicast group address";
    }
    void refusals()
    {
        QFETCH(QString, source);
        QFETCH(QString, group);
        QFETCH(QStringList, interfaces);
        QFETCH(QString, why);
        QString reason;
        QVERIFY(!openMulticastSocket(source, group, 5008, interfaces, &reason));
        QVERIFY2(reason.startsWith(why), qPrintable(reason));
    }

    void interfaceList()
    {
        // The empty entry between the two commas is dropped, while the blank inside a name is
        // kept. An unset variable gives an empty list.
        qputenv("ORVEX_MULTICAST_INTERFACE", "eth0,,Ethernet 2");
        QCOMPARE(multicastInterfaces(), (QStringList{"eth0", "Ethernet 2"}));
        qunsetenv("ORVEX_MULTICAST_INTERFACE");
        QCOMPARE(multicastInterfaces(), QStringList{});
    }
};

QTEST_APPLESS_MAIN(TestMulticastSocket)
#include "tst_multicastsocket.moc"
