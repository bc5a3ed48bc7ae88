// The passthrough and test-pattern helpers on real, never-played pipelines: the description they
// build, the one-time build and timer, mute and volume, statistics.
#include "endpointvalues.h"
#include "capturedmessages.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/passthroughhelper.h"
#include "pipeline/media/testpatternhelper.h"
#include "platform/platform.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// The built-in passthrough description as the Windows build uses it, placeholders still in.
const QString builtInDescription = QStringLiteral(
    "udpsrc timeout=${TIMEOUT} name=udpvideo address=${ADDRESS} port=${PORT} auto-multicast=true caps=\"application/x-rtp, "
    "media=(string)video, clock-rate=(int)90000, encoding-name=(string)MP2T\"         ! rtpjitterbuffer ! rtpmp2tdepay"
    "         ! tsdemux name=demux demux. ! video/x-h264 ! queue ! h264parse ! orvexdecodebin name=videodecoder"
    " ! videoconvert         ! glupload ! qmlglsink name=\"glsink\" sync=true async=false"
    "         input-selector name=audioselector sync-mode=clock ! audioconvert ! volume name=volume ! directsoundsink");

// A pipeline whose "volume" element sits inside a child bin.
const char *const childBinPipeline = "audiotestsrc ! ( volume name=volume ! fakesink )";

GstElementPtr element(GstElement *pipeline, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(pipeline), name));
}

std::unique_ptr<PipelineHelper> makeHelper(const QString &kind)
{
    if (kind == QLatin1String("passthrough"))
        return std::make_unique<PassthroughHelper>(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("5000000000"));
    return std::make_unique<TestPatternHelper>();
}
} // namespace

class TestPipelineHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }
    void init()
    {
        qunsetenv("ORVEX_PIPELINE");
        CapturedMessages::start();
    }
    void cleanup() { CapturedMessages::stop(); }

    void passthroughDescription_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("start");

        QTest::addRow("group and port") << "239.1.1.1" << 5004 << "5000000000"
                                        << "udpsrc timeout=5000000000 name=udpvideo address=239.1.1.1 port=5004 "
                                           "auto-multicast=true";
        // The port is replaced last, so a port placeholder brought in by the host is filled too.
        QTest::addRow("host holding the port placeholder")
            << "239.1.1.${PORT}" << 7 << "1" << "udpsrc timeout=1 name=udpvideo address=239.1.1.7 port=7 auto-multicast=true";
        QTest::addRow("host holding the timeout placeholder")
            << "${TIMEOUT}" << 9 << "42" << "udpsrc timeout=42 name=udpvideo address=42 port=9 auto-multicast=true";
    }
    void passthroughDescription()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, timeout);
        QFETCH(QString, start);

        const QString expected = QString(builtInDescription)
                                     .replace(QLatin1String("udpsrc timeout=${TIMEOUT} name=udpvideo address=${ADDRESS} "
                                                            "port=${PORT} auto-multicast=true"),
                                              start)
                                     .replace(QLatin1String("directsoundsink"), Platform::audioSinkElement());
        QCOMPARE(PassthroughHelper(onePathEndpoint(QStringLiteral("passthrough"), host, port), timeout).description(), expected);
    }

    // The built-in description parses with the installed plugins into the elements others rely on;
    // the helper builds once, with one statistics timer that reports while the pipeline exists.
    void passthroughBuildsOnce()
    {
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("5000000000"));
        QSignalSpy updates(&helper, &PipelineHelper::update);
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QVERIFY(GST_IS_PIPELINE(pipeline));
        for (const char *name : {"udpvideo", "glsink", "volume", "demux"})
            QVERIFY2(element(pipeline, name), name);
        QCOMPARE(GST_STATE(pipeline), GST_STATE_NULL);
        int demuxLatencyMs = 0;
        g_object_get(element(pipeline, "demux").get(), "latency", &demuxLatencyMs, nullptr);
        QCOMPARE(demuxLatencyMs, 100);

        QCOMPARE(helper.pipeline(), pipeline);
        QCOMPARE(helper.findChildren<QTimer *>().size(), 1);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Need to create pipeline")), 1);

        QVERIFY(updates.wait(2000));
        QCOMPARE(updates.first(), (QList<QVariant>{0u, 0u, 0u, 0u}));
    }

    void environmentPipelineUsedUnchanged()
    {
        const QByteArray description = "fakesrc name=\"${PORT}\" ! volume name=volume ! fakesink tsdemux name=demux";
        qputenv("ORVEX_PIPELINE", description);
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("5000000000"));
        QCOMPARE(helper.description(), QString::fromUtf8(description));
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QVERIFY(element(pipeline, "${PORT}"));
        int demuxLatencyMs = 0;
        g_object_get(element(pipeline, "demux").get(), "latency", &demuxLatencyMs, nullptr);
        QCOMPARE(demuxLatencyMs, 700);
        // No "udpvideo": no statistics.
        QCOMPARE(helper.findChildren<QTimer *>().size(), 0);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Unable to retrieve udpsrc by name for statistics")), 1);
    }

    // A description of a single element still gives a pipeline with a bus.
    void environmentPipelineOfOneElement()
    {
        qputenv("ORVEX_PIPELINE", "volume name=volume");
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("1"));
        GstElement *pipeline = helper.pipeline();
        QVERIFY(GST_IS_PIPELINE(pipeline));
        QVERIFY(element(pipeline, "volume"));
    }

    void passthroughBuildErrors_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addRow("unknown element") << QByteArray("fakesrc ! nosuchelement ! fakesink");
        // The parser returns a pipeline together with this error; it is not kept.
        QTest::addRow("unknown property") << QByteArray("fakesrc ! volume name=volume nosuchproperty=1 ! fakesink");
        QTest::addRow("empty") << QByteArray("");
    }
    void passthroughBuildErrors()
    {
        QFETCH(QByteArray, description);
        qputenv("ORVEX_PIPELINE", description);
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("1"));
        QVERIFY(!helper.pipeline());
        QVERIFY(!helper.pipeline());
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Error creating pipeline: ")), 2);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Need to create pipeline")), 2);

        // Without a pipeline, mute and volume change nothing and do not complain.
        helper.mute();
        helper.setVolume(0.5f);
        QCOMPARE(CapturedMessages::count(QtCriticalMsg), 0);
        QCOMPARE(helper.findChildren<QTimer *>().size(), 0);
    }

    void muteAndVolumeReachVolumeElement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("description");
        QTest::addRow("passthrough, volume in a child bin") << "passthrough" << QByteArray(childBinPipeline);
        QTest::addRow("test pattern") << "testpattern" << QByteArray();
    }
    void muteAndVolumeReachVolumeElement()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, description);
        if (!description.isEmpty())
            qputenv("ORVEX_PIPELINE", description);
        const std::unique_ptr<PipelineHelper> helper = makeHelper(kind);
        const GstElementPtr volume = element(helper->pipeline(), "volume");
        QVERIFY(volume);

        helper->mute();
        gboolean muted = FALSE;
        g_object_get(volume.get(), "mute", &muted, nullptr);
        QVERIFY(muted);
        helper->unmute();
        g_object_get(volume.get(), "mute", &muted, nullptr);
        QVERIFY(!muted);

        helper->setVolume(0.25f);
        gdouble level = 0;
        g_object_get(volume.get(), "volume", &level, nullptr);
        QCOMPARE(level, 0.25);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("::volume( 0.25 ) - volume element found.")), 1);
        QCOMPARE(CapturedMessages::count(QtCriticalMsg), 0);
    }

    void missingVolumeElement_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addRow("no element named volume") << QByteArray("fakesrc ! fakesink");
        QTest::addRow("volume is not a volume") << QByteArray("fakesrc ! fakesink name=volume");
    }
    void missingVolumeElement()
    {
        QFETCH(QByteArray, description);
        qputenv("ORVEX_PIPELINE", description);
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("1"));
        QVERIFY(helper.pipeline());
        helper.mute();
        helper.setVolume(0.5f);
        QCOMPARE(CapturedMessages::count(QtCriticalMsg, QStringLiteral("Cannot find volume element named \"volume\" in pipeline!")), 2);
    }

    // The "udpvideo" source's bytes reach update() as the video RTP count.
    void passthroughCountsVideoBytes()
    {
        // Zero-filled, so that no buffer reads as an RTP packet (copies of one would be counted once).
        qputenv("ORVEX_PIPELINE", "fakesrc name=udpvideo num-buffers=3 sizetype=fixed sizemax=100 filltype=zero ! fakesink");
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("1"));
        QSignalSpy updates(&helper, &PipelineHelper::update);
        GstElement *pipeline = helper.pipeline();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        const GstBusPtr bus(gst_element_get_bus(pipeline));
        const GstMessagePtr eos(gst_bus_timed_pop_filtered(bus.get(), 5 * GST_SECOND, GST_MESSAGE_EOS));
        QVERIFY(eos);
        QVERIFY(updates.wait(2000));
        QCOMPARE(updates.last(), (QList<QVariant>{0u, 0u, 300u, 0u}));
    }

    void counterLowBits_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<quint32>("expected");
        QTest::addRow("below 4 GiB") << Q_UINT64_C(4294967295) << 4294967295u;
        QTest::addRow("at 4 GiB") << Q_UINT64_C(4294967296) << 0u;
        QTest::addRow("past 4 GiB") << Q_UINT64_C(4294967296) + 1500 << 1500u;
    }
    void counterLowBits()
    {
        QFETCH(quint64, bytes);
        QFETCH(quint32, expected);
        const ByteCounter counter{bytes};
        QCOMPARE(lowBits(counter), expected);
    }

    void testPatternSimulatesStatistics()
    {
        TestPatternHelper helper;
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QCOMPARE(helper.pipeline(), pipeline);
        QCOMPARE(helper.findChildren<QTimer *>().size(), 1);

        QSignalSpy updates(&helper, &PipelineHelper::update);
        QVERIFY(updates.wait(6000));
        for (const QVariant &value : updates.first()) {
            const quint32 bytes = value.value<quint32>();
            QCOMPARE(bytes % 1000, 0u);
            QVERIFY(bytes <= 32767000u);
        }
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Called update signal with new stats")), 1);
    }
};

QTEST_MAIN(TestPipelineHelpers)
#include "tst_pipelinehelpers.moc"
