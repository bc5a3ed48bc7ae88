// The unicast fallback in a private network namespace of this test process, whose loopback
// interface carries the groups: the multicast listener counting real datagrams, and the pipeline
// manager wiring the fallback to the window's media player, the listener and the return.
#include "endpointvalues.h"
#include "diagnostics/diagnosticsreporter.h"
#include "diagnostics/networksilenceexplainer.h"
#include "pipeline/network/multicastlistener.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/pipelinehost.h"
#include "pipeline/pipelinemanager.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>
#include <sched.h>

namespace {
// Bus watches stay off Qt's event dispatcher, as in the program. Set before the application exists.
const bool qtWithoutGlib = qputenv("QT_NO_GLIB", "1");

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

// What the manager gives the application object: here, the figures it reports.
class RecordingHost : public PipelineHost {
public:
    int maximumFailureCount() const override { return 0; }
    int fixedLatencyMs() const override { return 0; }
    bool standby() const override { return false; }
    void onStatistics(const StreamStatistics &figures) override { statistics.append(figures); }
    void openUserActionUrl() override {}
    QList<StreamStatistics> statistics;
};

// Secrets wherever a URL can hold them; none may reach the status line or the report.
const QString playlist =
    QStringLiteral("http://alice:pa55word@127.0.0.1:8080/auth/SECRETPATH/live.m3u8;jsessionid=SECRETSEMI?token=SECRET123#t");
const QString shownPlaylist = QStringLiteral("http://127.0.0.1:8080/…/live.m3u8");
} // namespace

class TestUnicastFallback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(qtWithoutGlib);
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            QSKIP("no private network namespace for this process");
        QVERIFY(run("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"));
        qputenv("GST_ORVEX_NO_SETUP_ENV_VARS", "1");
        qunsetenv("ORVEX_MULTICAST_INTERFACE");
        // Stands in for the passthrough pipeline: nothing of it touches the network.
        qputenv("ORVEX_PIPELINE", "audiotestsrc name=udpvideo ! volume name=volume ! fakesink");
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
        listener.listen(endpointFrom({host, 5004, 5.0, QStringLiteral("passthrough")}), 0);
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
        listener.listen(endpointFrom({QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("fec")}), 400);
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

    // Multicast silent: the window's media player takes the unicast endpoint while the listener
    // listens; the multicast stream sends again: a pipeline for it, and the media player stops.
    void fallbackAndReturn()
    {
        RecordingHost host;
        PipelineManager manager(&host, nullptr, {});
        QSignalSpy unicast(&manager, &PipelineManager::unicastChanged);
        manager.addHostPortSettings(QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("rtp"));
        manager.addHostPortSettings(QStringLiteral("127.0.0.1"), 8080, 5.0, QStringLiteral("http"), playlist);
        manager.startPipeline();
        QVERIFY(manager.helper());
        QVERIFY(!manager.playsUnicast());

        manager.nextPipeline();
        QVERIFY(!manager.helper());
        QVERIFY(manager.playsUnicast());
        QCOMPARE(unicast.count(), 1);
        QCOMPARE(unicast.last().first().toString(), playlist);
        QCOMPARE(manager.statusText(), "Fell back to unicast " + shownPlaylist + " (fallback 1)");
        NetworkSilenceExplainer explainer;
        const QString report = DiagnosticsReporter(&manager, &explainer).report();
        QVERIFY2(report.contains("Status line: Fell back to unicast " + shownPlaylist), qPrintable(report));
        QVERIFY2(report.contains("2. " + shownPlaylist + ": current"), qPrintable(report));
        for (const char *secret : {"SECRET", "alice", "pa55word", "auth"})
            QVERIFY2(!report.contains(QLatin1String(secret)), secret);
        QCOMPARE(host.statistics.last().toVariantMap().value("kind").toString(), QStringLiteral("unicast"));
        QCOMPARE(host.statistics.last().format, QStringLiteral("HLS"));
        QTRY_VERIFY(manager.multicastListener().isListening());
        manager.unicastPlaying();
        QCOMPARE(manager.statusText(), QString());
        QCOMPARE(manager.failureCount(), 0);

        send(QStringLiteral("127.0.0.2"), QStringLiteral("239.1.1.1"), 5004, 25);
        QTRY_VERIFY(manager.helper());
        QCOMPARE(manager.currentIndex(), 0);
        QVERIFY(!manager.playsUnicast());
        QVERIFY(!manager.multicastListener().isListening());
        QCOMPARE(unicast.count(), 2);
        QCOMPARE(unicast.last().first().toString(), QString());
        QCOMPARE(manager.statusText(), QStringLiteral("Multicast is back on 239.1.1.1:5004 (return 1)"));

        // The media player's late word about the stream it played changes nothing now.
        manager.unicastFailed(QStringLiteral("late"));
        manager.unicastPlaying();
        QCOMPARE(manager.currentIndex(), 0);
        QCOMPARE(manager.statusText(), QStringLiteral("Multicast is back on 239.1.1.1:5004 (return 1)"));
    }

    // The media player cannot play the unicast stream: a failure like any other, on to multicast.
    void unicastFailure()
    {
        PipelineManager manager(nullptr, nullptr, {});
        QSignalSpy unicast(&manager, &PipelineManager::unicastChanged);
        manager.addHostPortSettings(QStringLiteral("127.0.0.1"), 8080, 5.0, QStringLiteral("http"), playlist);
        manager.addHostPortSettings(QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("rtp"));
        manager.startPipeline();
        QVERIFY(manager.playsUnicast());
        QCOMPARE(manager.statusText(), "Connecting to " + shownPlaylist + "\u2026");

        manager.unicastFailed(QStringLiteral("Not Found"));
        QVERIFY(manager.helper());
        QCOMPARE(manager.currentIndex(), 1);
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(unicast.last().first().toString(), QString());
        QCOMPARE(manager.statusText(), "Cannot receive " + shownPlaylist + ": Not Found");
        QVERIFY(!manager.multicastListener().isListening());
    }
};

QTEST_GUILESS_MAIN(TestUnicastFallback)
#include "tst_unicastfallback.moc"
