// The jitter buffers' latency: where it starts, how it follows the measured jitter and late
// packets, its floor, ceiling and repair window, a latency the launch fixes; and a real jitter
// buffer and rtpbin taking it.
#include "capturedmessages.h"
#include "endpointvalues.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/stats/jitterbufferlatency.h"
#include "pipeline/stats/latencychoice.h"

#include <QtTest>

namespace {
// One sample: the time (ms), the mean jitter (ms), the late packets so far.
struct Sample {
    qint64 atMs;
    double jitterMs;
    qint64 late;
};
using Samples = QVector<Sample>;

// A sample a second from startMs to endMs, all with the same jitter and late count.
Samples steady(qint64 startMs, qint64 endMs, double jitterMs, qint64 late = 0)
{
    Samples samples;
    for (qint64 at = startMs; at <= endMs; at += 1000)
        samples.append({at, jitterMs, late});
    return samples;
}
} // namespace
Q_DECLARE_METATYPE(Samples)

class TestLatencyChoice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }

    void choice_data()
    {
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<int>("fixedMs");
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<int>("latencyMs");

        QTest::addRow("starts at the floor") << 0 << 0 << Samples{} << 40;
        QTest::addRow("a clean network stays at the floor") << 0 << 0 << steady(0, 120000, 1.5) << 40;
        QTest::addRow("FEC's window is the lower bound") << 50 << 0 << steady(0, 120000, 1.5) << 50;
        QTest::addRow("the merge's window is the lower bound") << 200 << 0 << steady(0, 120000, 60) << 200;
        QTest::addRow("jitter needs one and a half times its mean") << 0 << 0 << Samples{{1000, 30.2, 0}} << 46;
        QTest::addRow("jitter beyond the window raises it") << 200 << 0 << Samples{{1000, 150, 0}} << 225;
        QTest::addRow("never past the ceiling") << 0 << 0 << Samples{{1000, 900, 0}} << 1000;
        QTest::addRow("a late packet raises by half") << 0 << 0 << Samples{{1000, 1, 0}, {2000, 1, 3}} << 60;
        QTest::addRow("late packets again and again, up to the ceiling")
            << 0 << 0 << Samples{{1000, 1, 1}, {2000, 1, 2}, {3000, 1, 3}, {4000, 1, 4}, {5000, 1, 5}, {6000, 1, 6},
                                 {7000, 1, 7}, {8000, 1, 8}, {9000, 1, 9}, {10000, 1, 10}}
            << 1000;
        QTest::addRow("a late count that stays is no new late packet") << 0 << 0 << steady(1000, 5000, 1, 7) << 60;
        Samples calmer = steady(1000, 1000, 50);
        calmer += steady(2000, 60000, 2);
        QTest::addRow("lower jitter: the latency stays for a minute") << 0 << 0 << calmer << 75;
        calmer += steady(61000, 62000, 2);
        QTest::addRow("lower jitter for a minute: down to what it needs") << 0 << 0 << calmer << 40;
        Samples restless = steady(1000, 1000, 50);
        for (qint64 at = 2000; at <= 120000; at += 1000)
            restless.append({at, at % 30000 == 0 ? 48.0 : 2.0, 0});
        QTest::addRow("a return of the jitter within the minute keeps it") << 0 << 0 << restless << 75;
        Samples nearly = steady(1000, 1000, 50);
        nearly += steady(2000, 120000, 46);
        QTest::addRow("slightly less is no reason to change") << 0 << 0 << nearly << 75;
        QTest::addRow("fixed: kept whatever the jitter") << 0 << 700 << Samples{{1000, 900, 5}, {2000, 0, 9}} << 700;
        QTest::addRow("fixed below the floor and the window") << 50 << 10 << steady(0, 120000, 1) << 10;
    }
    void choice()
    {
        QFETCH(int, windowMs);
        QFETCH(int, fixedMs);
        QFETCH(Samples, samples);
        QFETCH(int, latencyMs);
        LatencyChoice choice(windowMs, fixedMs);
        for (const Sample &sample : samples)
            choice.sample(sample.atMs, sample.jitterMs, sample.late);
        QCOMPARE(choice.latencyMs(), latencyMs);
        QCOMPARE(choice.isFixed(), fixedMs > 0);
    }

    void windowOfEndpoint_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("windowMs");
        QTest::addRow("passthrough") << "passthrough" << "239.1.1.1" << 0;
        QTest::addRow("rtp") << "rtp" << "239.1.1.1" << 0;
        QTest::addRow("fec") << "fec" << "239.1.1.1" << 50;
        QTest::addRow("passthrough, two paths") << "passthrough" << "239.1.1.1:5000,239.2.2.2" << 200;
        QTest::addRow("fec, two paths") << "fec" << "239.1.1.1:5000,239.2.2.2" << 200;
    }
    void windowOfEndpoint()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, windowMs);
        const std::optional<Endpoint> endpoint = readEndpoint(HostPortSettings{host, 5000, 5.0, protocol}, QStringList());
        QVERIFY(endpoint);
        QCOMPARE(LatencyChoice::windowOf(*endpoint), windowMs);
    }

    // The latency reaches every jitter buffer, rtpbin's included, and the log says it.
    void appliedToThePipeline()
    {
        GError *raw = nullptr;
        GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(
            "fakesrc ! application/x-rtp ! rtpjitterbuffer name=buffer ! fakesink rtpbin name=session", &raw))));
        GErrorPtr error(raw);
        QVERIFY(pipeline && !error);
        JitterBufferLatency latency;
        latency.setChoice(LatencyChoice(0, 0));
        CapturedMessages::start();
        latency.apply(pipeline.get(), "until the jitter is measured");
        latency.follow(pipeline.get(), 1000, 30, 0);
        latency.follow(pipeline.get(), 2000, 30, 0); // no change: nothing applied, nothing logged
        CapturedMessages::stop();
        for (const char *name : {"buffer", "session"}) {
            const GstElementPtr element(gst_bin_get_by_name(GST_BIN(pipeline.get()), name));
            guint applied = 0;
            g_object_get(element.get(), "latency", &applied, nullptr);
            QCOMPARE(applied, 45u);
        }
        QCOMPARE(CapturedMessages::texts(QtInfoMsg, "Latency "),
                 (QStringList{"Latency 40 ms (until the jitter is measured)",
                              "Latency 45 ms (measured jitter 30.0 ms, 0 packets too late, at least 40 ms)"}));
    }

    // A pipeline without jitter buffers (the test pattern), and one its user describes in full,
    // are left as they are, and nothing is logged.
    void leftAlone()
    {
        GError *raw = nullptr;
        GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(
            "fakesrc ! application/x-rtp ! rtpjitterbuffer name=buffer ! fakesink", &raw))));
        GErrorPtr error(raw);
        GstPipelinePtr noBuffer(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch("fakesrc ! fakesink", nullptr))));
        QVERIFY(pipeline && noBuffer && !error);
        JitterBufferLatency described;
        described.setChoice(LatencyChoice(0, 700));
        described.leaveAlone();
        JitterBufferLatency chosen;
        CapturedMessages::start();
        described.apply(pipeline.get(), "fixed by the launch");
        described.follow(pipeline.get(), 1000, 300, 5);
        chosen.apply(noBuffer.get(), "until the jitter is measured");
        CapturedMessages::stop();
        const GstElementPtr buffer(gst_bin_get_by_name(GST_BIN(pipeline.get()), "buffer"));
        guint latency = 0;
        g_object_get(buffer.get(), "latency", &latency, nullptr);
        QCOMPARE(latency, 200u); // rtpjitterbuffer's own
        QCOMPARE(described.latencyMs(), 0);
        QCOMPARE(CapturedMessages::count(QtInfoMsg, "Latency "), 0);
    }
};

QTEST_GUILESS_MAIN(TestLatencyChoice)
#include "tst_latencychoice.moc"
