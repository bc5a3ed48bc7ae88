// The unicast fallback in a private network namespace of this test process, whose loopback
// interface carries the groups: the multicast listener counting real datagrams.
#include "pipeline/multicastlistener.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <sched.h>

namespace {
bool run(const QString &command)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// Sends count datagrams to group:port from the address from.
void send(const QString &from, const QString &group, int port, int count)
{
    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress(from), 0));
    for (int i = 0; i < count; ++i)
        QCOMPARE(socket.writeDatagram(QByteArray(188, 'x'), QHostAddress(group), quint16(port)), qint64(188));
}
} // namespace

class TestUnicastFallback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            QSKIP("no private network namespace for this process");
        QVERIFY(run("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"));
        qunsetenv("ORVEX_MULTICAST_INTERFACE");
    }

    // A stream's worth of datagrams from a sender the endpoint takes is heard, once; fewer, or
    // those of a sender a source-specific endpoint does not name, are not.
    void listener_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("datagrams");
        QTest::addColumn<bool>("heard");
        const int stream = int(MulticastListener::datagramsOfAStream);
        QTest::addRow("any sender") << "239.1.1.1" << "127.0.0.2" << "239.1.1.1" << stream << true;
        QTest::addRow("fewer than a stream's worth") << "239.1.1.1" << "127.0.0.2" << "239.1.1.1" << stream - 1 << false;
        QTest::addRow("another group on the port") << "239.1.1.1" << "127.0.0.2" << "239.9.9.9" << stream << false;
        QTest::addRow("the named sender") << "127.0.0.2@232.1.1.1" << "127.0.0.2" << "232.1.1.1" << stream << true;
        QTest::addRow("another sender of the group") << "127.0.0.2@232.1.1.1" << "127.0.0.3" << "232.1.1.1" << stream
                                                     << false;
        QTest::addRow("the second path") << "239.1.1.1:5004,239.2.2.2" << "127.0.0.2" << "239.2.2.2" << stream << true;
    }
    void listener()
    {
        QFETCH(QString, host);
        QFETCH(QString, sender);
        QFETCH(QString, group);
        QFETCH(int, datagrams);
        QFETCH(bool, heard);
        MulticastListener listener;
        QSignalSpy heardSpy(&listener, &MulticastListener::heard);
        listener.listen(HostPortSettings{host, 5004, 5.0, QStringLiteral("passthrough")}, 0);
        QTRY_VERIFY(listener.isListening());
        send(sender, group, 5004, datagrams);
        if (heard) {
            QTRY_COMPARE(heardSpy.count(), 1);
            send(sender, group, 5004, datagrams);
            QTRY_COMPARE(listener.datagrams(), quint64(2 * datagrams));
        } else {
            QTest::qWait(300);
        }
        QCOMPARE(heardSpy.count(), heard ? 1 : 0);
    }

    // Nothing is received before the delay or after a stop.
    void listenerDelayAndStop()
    {
        MulticastListener listener;
        QSignalSpy heardSpy(&listener, &MulticastListener::heard);
        listener.listen(HostPortSettings{QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("fec")}, 400);
        QVERIFY(!listener.isListening());
        send(QStringLiteral("127.0.0.2"), QStringLiteral("239.1.1.1"), 5004, 30);
        QTRY_VERIFY(listener.isListening());
        QCOMPARE(listener.datagrams(), quint64(0));
        listener.stop();
        QVERIFY(!listener.isListening());
        send(QStringLiteral("127.0.0.2"), QStringLiteral("239.1.1.1"), 5004, 30);
        QTest::qWait(200);
        QCOMPARE(heardSpy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUnicastFallback)
#include "tst_unicastfallback.moc"
