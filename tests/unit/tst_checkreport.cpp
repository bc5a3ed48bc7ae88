// The readiness check's answers: a target's verdict from its figures, the exit status from the
// endpoints' readiness in order, and the lines a person reads.
#include "diagnostics/checkreport.h"
#include "endpointvalues.h"

#include <QtTest>

Q_DECLARE_METATYPE(ProbeFigures)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(EndpointResult)

namespace {
// 10 s of a stream that arrived from 0.2 s on, to the end, nothing lost.
ProbeFigures flowing()
{
    ProbeFigures f;
    f.listenedSeconds = 10;
    f.firstPacketSeconds = 0.2;
    f.lastPacketSeconds = 9.99;
    f.datagrams = f.rtpPackets = 1000;
    f.jitterMs = 1.2;
    f.bitsPerSecond = 1.5e6;
    f.senders = 1;
    return f;
}

template <typename Change>
ProbeFigures flowingBut(Change change)
{
    ProbeFigures f = flowing();
    change(f);
    return f;
}

EndpointResult multicastEndpoint(int position, bool ready)
{
    EndpointResult result;
    result.plan.endpoint = endpointFrom({QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("passthrough")});
    result.plan.position = position;
    TargetResult target;
    target.figures = ready ? flowing() : flowingBut([](ProbeFigures &f) { f = ProbeFigures(); f.listenedSeconds = 10; });
    result.targets.append(target);
    return result;
}

EndpointResult unicastEndpoint(int position, bool ready)
{
    EndpointResult result;
    result.plan.endpoint = endpointFrom({QStringLiteral("cdn.example.org"), 443, 5.0, QStringLiteral("https"),
                                         QStringLiteral("https://u:p@cdn.example.org/live.m3u8?token=t")});
    result.plan.position = position;
    result.playlist.done = true;
    result.playlist.bytes = ready ? 420 : 0;
    result.playlist.error = ready ? QString() : QStringLiteral("connection refused");
    return result;
}
} // namespace

class TestCheckReport : public QObject {
    Q_OBJECT
private slots:
    void verdict_data()
    {
        QTest::addColumn<ProbeFigures>("figures");
        QTest::addColumn<Verdict>("verdict");
        QTest::addRow("flowing") << flowing() << Verdict::Ready;
        QTest::addRow("5% lost") << flowingBut([](ProbeFigures &f) { f.rtpPackets = 950; f.lost = 50; }) << Verdict::Ready;
        QTest::addRow("6% lost") << flowingBut([](ProbeFigures &f) { f.rtpPackets = 940; f.lost = 60; }) << Verdict::Lossy;
        QTest::addRow("duplicates are no loss")
            << flowingBut([](ProbeFigures &f) { f.rtpPackets = 1900; f.duplicated = 900; }) << Verdict::Ready;
        QTest::addRow("stopped 3 s before the end")
            << flowingBut([](ProbeFigures &f) { f.lastPacketSeconds = 7; }) << Verdict::Stopped;
        QTest::addRow("datagrams but no RTP") << flowingBut([](ProbeFigures &f) { f.rtpPackets = 0; }) << Verdict::NotRtp;
        QTest::addRow("silent") << flowingBut([](ProbeFigures &f) { f.datagrams = f.rtpPackets = 0; }) << Verdict::Silent;
        QTest::addRow("join failed")
            << flowingBut([](ProbeFigures &f) { f = ProbeFigures(); f.joinError = QStringLiteral("no such interface"); })
            << Verdict::JoinFailed;
    }
    void verdict()
    {
        QFETCH(ProbeFigures, figures);
        QTEST(targetVerdict(figures), "verdict");
    }

    void status_data()
    {
        QTest::addColumn<QList<EndpointResult>>("results");
        QTest::addColumn<int>("status");
        QTest::addRow("first ready") << QList<EndpointResult>{multicastEndpoint(1, true), multicastEndpoint(2, false)} << 0;
        QTest::addRow("only the second") << QList<EndpointResult>{multicastEndpoint(1, false), multicastEndpoint(2, true)} << 1;
        QTest::addRow("only the unicast fallback")
            << QList<EndpointResult>{multicastEndpoint(1, false), unicastEndpoint(2, true)} << 1;
        QTest::addRow("a unicast first, ready") << QList<EndpointResult>{unicastEndpoint(1, true)} << 0;
        QTest::addRow("none") << QList<EndpointResult>{multicastEndpoint(1, false), unicastEndpoint(2, false)} << 2;
    }
    void status()
    {
        QFETCH(QList<EndpointResult>, results);
        QTEST(checkStatus(results), "status");
    }

    void lines()
    {
        TargetResult target;
        target.target.path = StreamPath{QStringLiteral("192.0.2.1"), QStringLiteral("232.1.1.1"), 5004};
        target.interfaceName = QStringLiteral("eth0");
        target.figures = flowing();
        QCOMPARE(targetLine(target),
                 QStringLiteral("192.0.2.1@232.1.1.1:5004 on eth0: first packet after 0.20 s, 0.0% lost, jitter 1.2 ms, "
                                "1.5 Mbit/s: ready"));
        target.figures = ProbeFigures();
        target.figures.listenedSeconds = 10;
        target.cause = QStringLiteral("interface eth0 is down");
        QCOMPARE(targetLine(target),
                 QStringLiteral("192.0.2.1@232.1.1.1:5004 on eth0: no packet in 10.0 s, interface eth0 is down: silent"));
        QCOMPARE(playlistLine(unicastEndpoint(2, false)),
                 QStringLiteral("https://cdn.example.org/live.m3u8: connection refused after 0.00 s: not ready"));
    }

    // A fec stream's four ports: the media ports' RTP figures and every port's datagrams count; a
    // control port may stay quiet (its reports come every few seconds), a media port may not.
    void fecPorts()
    {
        const ProbeFigures video = flowingBut([](ProbeFigures &f) {
            f.fecPackets = 200;
            f.lost = 10;
        });
        const ProbeFigures audio = flowingBut([](ProbeFigures &f) {
            f.datagrams = f.rtpPackets = 500;
            f.firstPacketSeconds = 0.1;
            f.jitterMs = 3.5;
            f.bitsPerSecond = 64e3;
        });
        const ProbeFigures reports = flowingBut([](ProbeFigures &f) {
            f.datagrams = 2;
            f.rtpPackets = 0;
            f.bitsPerSecond = 100;
        });
        ProbeFigures silent;
        silent.listenedSeconds = 10;
        TargetResult target;
        target.target.path = StreamPath{QString(), QStringLiteral("239.1.1.3"), 5000};
        target.target.portCount = 4;
        target.ports = {{5000, false, video}, {5001, true, reports}, {5002, false, audio}, {5003, true, silent}};
        target.figures = summedFigures(target.ports);
        const ProbeFigures &f = target.figures;
        QCOMPARE(f.datagrams, qint64(1000 + 2 + 500));
        QCOMPARE(f.rtpPackets, qint64(1500));
        QCOMPARE(f.lost, qint64(10));
        QCOMPARE(f.fecPackets, qint64(200));
        QCOMPARE(f.senders, 2);
        QCOMPARE(f.firstPacketSeconds, 0.1);
        QCOMPARE(f.jitterMs, 3.5);
        QCOMPARE(f.bitsPerSecond, 1.5e6 + 100 + 64e3);
        QCOMPARE(targetVerdict(f), Verdict::Ready);

        target.ports[2].figures = silent;
        target.figures = summedFigures(target.ports);
        QCOMPARE(target.figures.silentPorts, QList<int>{5002});
        QCOMPARE(targetVerdict(target.figures), Verdict::Incomplete);
        QVERIFY(targetLine(target).endsWith(QStringLiteral(", 200 FEC packets, nothing on port 5002: incomplete")));

        for (PortFigures &port : target.ports)
            port.figures = silent;
        target.figures = summedFigures(target.ports);
        QVERIFY(target.figures.silentPorts.isEmpty());
        QCOMPARE(targetVerdict(target.figures), Verdict::Silent);
    }
};

QTEST_APPLESS_MAIN(TestCheckReport)
#include "tst_checkreport.moc"
