// The passthrough and test-pattern helpers on real, never-played pipelines: the description they
// build (read back from the built pipeline), the one-time build, mute and volume, the byte count.
#include "endpointvalues.h"
#include "capturedmessages.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/passthroughhelper.h"
#include "pipeline/media/testpatternhelper.h"
#include "platform/platform.h"

#include <QtTest>
#include <memory>

namespace {
// A pipeline whose "volume" element sits inside a child bin.
const char *const childBinPipeline = "audiotestsrc ! ( volume name=volume ! fakesink )";

// Searches child bins too and returns a reference of its own, or null when no element has the
// name.
GstElementPtr element(GstElement *pipeline, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(pipeline), name));
}

// The factory of every element in the pipeline, child bins included.
QStringList factoryNames(GstElement *pipeline)
{
    QStringList names;
    GstIterator *iterator = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    // Stops at the first result other than OK, a resync included, which is enough here as nothing
    // changes the pipeline during the walk.
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        GstElementFactory *factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        // An element made without a factory still gets an entry. The factory is borrowed and its
        // name copied.
        names << QString::fromUtf8(factory ? GST_OBJECT_NAME(factory) : "(none)");
        // Lets go of the element the value holds before the iterator stores the next one in it.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return names;
}

QString factoryOf(GstElement *pipeline, const char *name)
{
    const GstElementPtr found = element(pipeline, name);
    GstElementFactory *factory = found ? gst_element_get_factory(found.get()) : nullptr;
    // A missing element gives an empty string, so a comparison fails with a readable message
    // instead of a null pointer being followed.
    return factory ? QString::fromUtf8(GST_OBJECT_NAME(factory)) : QString();
}

QString stringProperty(GstElement *object, const char *name)
{
    gchar *value = nullptr;
    g_object_get(object, name, &value, nullptr);
    // g_object_get() hands out a copy of the string, freed here once the QString has been made
    // from it.
    const GCharPtr owned(value);
    return QString::fromUtf8(value);
}

template <typename T>
T readProperty(GstElement *object, const char *name)
{
    // g_object_get() writes through an untyped pointer, so T must have exactly the property's C
    // type: gboolean and not bool, guint64 for a 64-bit timeout. For an object or caps pointer the
    // caller receives a reference and has to release it.
    T value{};
    g_object_get(object, name, &value, nullptr);
    return value;
}

std::unique_ptr<PipelineHelper> makeHelper(const QString &kind)
{
    // Every other kind, not only "testpattern", gives the test pattern helper.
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
        // The environment belongs to the process and outlives a test function. QtTest calls init()
        // before every data row, so a description set by one row cannot reach the next, and the
        // tests of the built-in description really get that one.
        qunsetenv("ORVEX_PIPELINE");
        // Capturing starts before a helper exists, as several tests count messages logged while it
        // builds its pipeline.
        CapturedMessages::start();
    }
    void cleanup() { CapturedMessages::stop(); }

    // What the built-in description builds: the "udpvideo" source on the endpoint's group, port,
    // timeout and interfaces, RTP caps of an MPEG transport stream. Copies of the stream that two
    // interfaces bring come without a sender address, so that rtpbin takes neither for a collision.
    void passthroughSource_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<bool>("senderAddress");

        QTest::addRow("group and port") << "239.1.1.1" << 5004 << "5000000000" << QStringList() << true;
        QTest::addRow("IPv6 group") << "ff3e::1" << 7 << "1" << QStringList() << true;
        QTest::addRow("one interface") << "239.1.1.2" << 9 << "42" << QStringList{"lo"} << true;
        // The interfaces need not exist on the machine: the pipeline is never started, and only
        // the properties are read back.
        QTest::addRow("two interfaces") << "239.1.1.2" << 9 << "42" << QStringList{"lo", "eth9"} << false;
    }
    void passthroughSource()
    {
        QFETCH(QString, group);
        QFETCH(int, port);
        QFETCH(QString, timeout);
        QFETCH(QStringList, interfaces);
        QFETCH(bool, senderAddress);

        Endpoint endpoint = onePathEndpoint(QStringLiteral("passthrough"), group, port);
        endpoint.interfaces = interfaces;
        PassthroughHelper helper(endpoint, timeout);
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        const GstElementPtr source = element(pipeline, "udpvideo");
        QCOMPARE(factoryOf(pipeline, "udpvideo"), QStringLiteral("udpsrc"));
        QCOMPARE(stringProperty(source.get(), "address"), group);
        QCOMPARE(readProperty<gint>(source.get(), "port"), port);
        QCOMPARE(readProperty<guint64>(source.get(), "timeout"), timeout.toULongLong());
        QVERIFY(readProperty<gboolean>(source.get(), "auto-multicast"));
        // Without interfaces the property is left unchecked. With two, the expected value is one
        // comma-separated string, "lo,eth9".
        if (!interfaces.isEmpty())
            QCOMPARE(stringProperty(source.get(), "multicast-iface"), interfaces.join(QLatin1Char(',')));
        // gboolean is an int, and QCOMPARE wants the same type on both sides, hence the
        // conversion.
        QCOMPARE(bool(readProperty<gboolean>(source.get(), "retrieve-sender-address")), senderAddress);
        // The property read returns a reference, which this owner releases. The structure below is
        // only borrowed from the caps, so the caps must live as long as it is used.
        const GstCapsPtr caps(readProperty<GstCaps *>(source.get(), "caps"));
        QVERIFY(caps);
        const GstStructure *rtp = gst_caps_get_structure(caps.get(), 0);
        QCOMPARE(QString::fromUtf8(gst_structure_get_name(rtp)), QStringLiteral("application/x-rtp"));
        QCOMPARE(QString::fromUtf8(gst_structure_get_string(rtp, "media")), QStringLiteral("video"));
        QCOMPARE(QString::fromUtf8(gst_structure_get_string(rtp, "encoding-name")), QStringLiteral("MP2T"));
        gint clockRate = 0;
        // Fails also when the field is there with another type, such as a string, so the rate must
        // have been written as an integer.
        QVERIFY(gst_structure_get_int(rtp, "clock-rate", &clockRate));
        QCOMPARE(clockRate, 90000);
    }

    // The built-in description parses with the installed plugins into the elements others rely on:
    // the transport stream's chain, the picture at "glsink" and the sound through "volume" to the
    // platform's sink. The helper builds once and leaves the pipeline in the NULL state.
    void passthroughBuildsOnce()
    {
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("5000000000"));
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QVERIFY(GST_IS_PIPELINE(pipeline));
        const QStringList factories = factoryNames(pipeline);
        // On failure the message lists all the factories found, which shows whether one element is
        // absent or the whole chain differs.
        for (const char *factory : {"udpsrc", "rtpjitterbuffer", "rtpmp2tdepay", "tsdemux", "h264parse",
                                    "orvexdecodebin", "input-selector", "audioconvert"})
            QVERIFY2(factories.contains(QLatin1String(factory)), qPrintable(factories.join(QLatin1Char(' '))));
        QVERIFY(factories.contains(Platform::audioSinkElement()));
        // One path means one receiving source, and this endpoint must bring no SRTP decryption
        // into the chain.
        QCOMPARE(factories.count(QStringLiteral("udpsrc")), 1);
        QVERIFY(!factories.contains(QStringLiteral("srtpdec")));
        QCOMPARE(factoryOf(pipeline, "demux"), QStringLiteral("tsdemux"));
        QCOMPARE(factoryOf(pipeline, "videodecoder"), QStringLiteral("orvexdecodebin"));
        QCOMPARE(factoryOf(pipeline, "volume"), QStringLiteral("volume"));
        QCOMPARE(factoryOf(pipeline, "audioselector"), QStringLiteral("input-selector"));
        const GstElementPtr glsink = element(pipeline, "glsink");
        QVERIFY(glsink);
        QVERIFY(readProperty<gboolean>(glsink.get(), "sync"));
        // With async off, the sink does not make the pipeline's state change wait for a first
        // picture, so a stream that brings only sound can still start. With sync on, frames are
        // still shown by the clock.
        QVERIFY(!readProperty<gboolean>(glsink.get(), "async"));
        QCOMPARE(GST_STATE(pipeline), GST_STATE_NULL);
        // The built-in description has to set this itself, since tsdemux starts with 700 ms; the
        // environment test below sees that value.
        QCOMPARE(readProperty<gint>(element(pipeline, "demux").get(), "latency"), 0);

        QCOMPARE(helper.pipeline(), pipeline);
        // An equal pointer alone would not rule out a rebuild at the same address; the count of
        // build messages does.
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Need to create pipeline")), 1);
    }

    void environmentPipelineUsedUnchanged()
    {
        // The placeholder serves as an element name, so a substitution would show: with the port
        // filled in, the element would be called "5004" and the lookup of "${PORT}" would find
        // nothing. The demuxer is left unlinked, as only its latency is read.
        const QByteArray description = "fakesrc name=\"${PORT}\" ! volume name=volume ! fakesink tsdemux name=demux";
        qputenv("ORVEX_PIPELINE", description);
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("5000000000"));
        QCOMPARE(helper.description(), QString::fromUtf8(description));
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QVERIFY(element(pipeline, "${PORT}"));
        int demuxLatencyMs = 0;
        g_object_get(element(pipeline, "demux").get(), "latency", &demuxLatencyMs, nullptr);
        // The value tsdemux has when nobody sets it: the helper must not impose the built-in
        // description's 0 on a pipeline from the environment.
        QCOMPARE(demuxLatencyMs, 700);
        // No "udpvideo": no byte count.
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Unable to retrieve udpsrc by name for statistics")), 1);
    }

    // A description of a single element still gives a pipeline with a bus.
    void environmentPipelineOfOneElement()
    {
        // gst_parse_launch() returns a lone element bare, without a pipeline around it, so the
        // helper has to supply one. Otherwise there would be no bin to search for "volume" either.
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
        // Called again on purpose: a failed build is not remembered, so each call tries anew. Two
        // calls give two warnings and two build messages, which also shows that the constructor
        // made no attempt of its own.
        QVERIFY(!helper.pipeline());
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Error creating pipeline: ")), 2);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Need to create pipeline")), 2);

        // Without a pipeline, mute and volume change nothing and do not complain.
        helper.mute();
        helper.setVolume(0.5f);
        // Without a text to match, this counts critical messages of any wording.
        QCOMPARE(CapturedMessages::count(QtCriticalMsg), 0);
    }

    void muteAndVolumeReachVolumeElement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("description");
        // The parentheses in this description make a bin inside the pipeline, so the helper finds
        // the element only if its search goes below the top level.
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
        // Looked up apart from the helper, so the checks read the element's real state and not
        // what the helper believes it set.
        const GstElementPtr volume = element(helper->pipeline(), "volume");
        QVERIFY(volume);

        helper->mute();
        gboolean muted = FALSE;
        g_object_get(volume.get(), "mute", &muted, nullptr);
        QVERIFY(muted);
        helper->unmute();
        g_object_get(volume.get(), "mute", &muted, nullptr);
        QVERIFY(!muted);

        // A float of 0.25 is exact in binary and stays 0.25 when widened to the element's double.
        // A value such as 0.1f would come out near 0.1000000015 and fail the comparison.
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
        // The lookup by name succeeds here but yields a fakesink, which has neither property. The
        // helper must report it just as it reports a missing element.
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
        // One message comes from mute() and one from setVolume(): neither call may fail silently,
        // and the first failure does not silence the second.
        QCOMPARE(CapturedMessages::count(QtCriticalMsg, QStringLiteral("Cannot find volume element named \"volume\" in pipeline!")), 2);
    }

    // The "udpvideo" source's bytes reach the statistics: 300 bytes in the second after the build.
    void passthroughCountsVideoBytes()
    {
        // Zero-filled, so that no buffer reads as an RTP packet (copies of one would be counted once).
        qputenv("ORVEX_PIPELINE", "fakesrc name=udpvideo num-buffers=3 sizetype=fixed sizemax=100 filltype=zero ! fakesink");
        PassthroughHelper helper(onePathEndpoint(QStringLiteral("passthrough"), QStringLiteral("239.1.1.1"), 5004), QStringLiteral("1"));
        GstElement *pipeline = helper.pipeline();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        const GstBusPtr bus(gst_element_get_bus(pipeline));
        // The end of stream follows the last buffer through the pipeline, so once it is on the bus
        // all three buffers have been counted. The wait needs no main loop and gives null after
        // five seconds, which the check below turns into a failure.
        const GstMessagePtr eos(gst_bus_timed_pop_filtered(bus.get(), 5 * GST_SECOND, GST_MESSAGE_EOS));
        QVERIFY(eos);
        // Three buffers of 100 bytes, sampled as if 1000 ms had passed: 300 bytes, or 2400 bits,
        // in one second. The time is passed in, so the result does not depend on how fast the test
        // runs.
        QCOMPARE(helper.sampleStatistics(1000).bitsPerSecond, 300.0 * 8);
    }

    // The test pattern: snow and a tone, built once in the constructor.
    void testPatternBuildsOnce()
    {
        TestPatternHelper helper;
        GstElement *pipeline = helper.pipeline();
        QVERIFY(pipeline);
        QCOMPARE(helper.pipeline(), pipeline);
        const QStringList factories = factoryNames(pipeline);
        for (const char *factory : {"videotestsrc", "audiotestsrc", "volume"})
            QVERIFY2(factories.contains(QLatin1String(factory)), qPrintable(factories.join(QLatin1Char(' '))));
        QVERIFY(element(pipeline, "glsink"));
        QVERIFY(element(pipeline, "volume"));
        GstIterator *sources = gst_bin_iterate_sources(GST_BIN(pipeline));
        GValue item = G_VALUE_INIT;
        // No pattern has this value, so the last check fails if no source offers the property.
        int pattern = -1;
        while (gst_iterator_next(sources, &item) == GST_ITERATOR_OK) {
            GObject *source = G_OBJECT(g_value_get_object(&item));
            // The walk meets the tone's source as well, which has no "pattern"; reading an unknown
            // property would log a GLib warning and leave the variable as it was.
            if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "pattern"))
                g_object_get(source, "pattern", &pattern, nullptr);
            // Drops the value's reference to the source, so "source" must not be used past this
            // point.
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(sources);
        QCOMPARE(pattern, 1); // snow
    }
};

QTEST_MAIN(TestPipelineHelpers)
#include "tst_pipelinehelpers.moc"
