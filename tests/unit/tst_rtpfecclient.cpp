#include "endpointvalues.h"
#include "hiddenfeature.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/rtpfecclient.h"

#include <QMutex>
#include <QStringList>
#include <QtTest>
#include <gst/audio/streamvolume.h>

namespace {

// GStreamer debug-log lines of the default category, as "LEVEL function: message".
QMutex gstLogMutex;
QStringList gstLog;

void captureGstLog(GstDebugCategory *category, GstDebugLevel level, const gchar *, const gchar *function, gint,
                   GObject *, GstDebugMessage *message, gpointer)
{
    if (category != GST_CAT_DEFAULT)
        return;
    QMutexLocker lock(&gstLogMutex);
    gstLog << QStringLiteral("%1 %2: %3")
                  .arg(QLatin1String(gst_debug_level_get_name(level)).trimmed(), QLatin1String(function),
                       QString::fromUtf8(gst_debug_message_get(message)));
}

QStringList takeGstLog()
{
    QMutexLocker lock(&gstLogMutex);
    return std::exchange(gstLog, {});
}

// Qt messages, for the builder's debug messages.
QStringList qtLog;
void captureQtLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtLog << message;
}

// A tracer that sees every element made, so a test can tell what a build created and whether
// all of it was released again.
struct CreationTracer {
    GstTracer parent;
};
struct CreationTracerClass {
    GstTracerClass parentClass;
};
G_DEFINE_TYPE(CreationTracer, creation_tracer, GST_TYPE_TRACER)
void creation_tracer_class_init(CreationTracerClass *) {}
void creation_tracer_init(CreationTracer *) {}

QStringList madeFactories;
int aliveElements = 0;

void elementFinalized(gpointer, GObject *)
{
    --aliveElements;
}

void onElementNew(GObject *, GstClockTime, GstElement *element)
{
    if (GstElementFactory *factory = gst_element_get_factory(element))
        madeFactories << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
    ++aliveElements;
    g_object_weak_ref(G_OBJECT(element), elementFinalized, nullptr);
}

QStringList factoryNames(const QList<GstElement *> &elements)
{
    QStringList names;
    for (GstElement *element : elements)
        names << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(gst_element_get_factory(element))));
    return names;
}

// The pipeline's direct children in the order they were added.
QList<GstElement *> childrenInAddOrder(GstElement *pipeline)
{
    QList<GstElement *> children;
    for (GList *item = GST_BIN_CHILDREN(GST_BIN(pipeline)); item; item = item->next)
        children.prepend(GST_ELEMENT(item->data));
    return children;
}

// Follows the links downstream from element's "src" pad to the end of the chain.
QList<GstElement *> downstreamOf(GstElement *element)
{
    QList<GstElement *> chain;
    for (;;) {
        const GstPadPtr src(gst_element_get_static_pad(element, "src"));
        const GstPadPtr peer(src ? gst_pad_get_peer(src.get()) : nullptr);
        if (!peer)
            return chain;
        element = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
        chain << element;
    }
}

// The element that feeds rtpbin's request pad padName, and the network source at the head of
// that path.
GstElement *upstreamSource(GstElement *rtpbin, const char *padName)
{
    GstElement *element = rtpbin;
    const char *pad = padName;
    for (;;) {
        const GstPadPtr sink(gst_element_get_static_pad(element, pad));
        const GstPadPtr peer(sink ? gst_pad_get_peer(sink.get()) : nullptr);
        if (!peer)
            return element;
        element = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
        pad = "sink";
    }
}

GstElementPtr byName(GstElement *pipeline, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(pipeline), name));
}

GstElement *rtpbinOf(GstElement *pipeline)
{
    return childrenInAddOrder(pipeline).value(0);
}

} // namespace

class TstRtpFecClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void payloadTypeMap_data();
    void payloadTypeMap();
    void elementsInOrder();
    void branchesLinked();
    void sockets_data();
    void sockets();
    void otherSettings();
    void pictureSize_data();
    void pictureSize();
    void fecDecoderAndStorage();
    void timeoutMessage_data();
    void timeoutMessage();
    void multicastInterface_data();
    void multicastInterface();
    void releasedWhole();
    void missingElement();
    void padAdded_data();
    void padAdded();
};

void TstRtpFecClient::initTestCase()
{
    gst_init(nullptr, nullptr);
    gst_debug_set_threshold_for_name("default", GST_LEVEL_INFO);
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(captureGstLog, nullptr, nullptr);
    GstTracer *tracer = GST_TRACER(g_object_new(creation_tracer_get_type(), nullptr));
    gst_tracing_register_hook(tracer, "element-new", G_CALLBACK(onElementNew));
}

void TstRtpFecClient::init()
{
    qunsetenv("ORVEX_MULTICAST_INTERFACE");
    takeGstLog();
    qtLog.clear();
    madeFactories.clear();
}

void TstRtpFecClient::payloadTypeMap_data()
{
    QTest::addColumn<uint>("session");
    QTest::addColumn<uint>("pt");
    QTest::addColumn<QString>("expected"); // empty: no caps

    QTest::addRow("VP8") << 0u << 96u
                         << "application/x-rtp, media=(string)video, clock-rate=(int)90000, encoding-name=(string)VP8";
    QTest::addRow("Opus") << 1u << 97u
                          << "application/x-rtp, media=(string)audio, clock-rate=(int)48000, encoding-name=(string)OPUS";
    QTest::addRow("ULP FEC") << 0u << 100u
                             << "application/x-rtp, media=(string)video, clock-rate=(int)90000, is-fec=(boolean)true";
    QTest::addRow("VP8 asked on the audio session") << 1u << 96u
                         << "application/x-rtp, media=(string)video, clock-rate=(int)90000, encoding-name=(string)VP8";
    QTest::addRow("98 on session 0") << 0u << 98u << QString();
    QTest::addRow("98 on session 1") << 1u << 98u << QString();
    QTest::addRow("0") << 0u << 0u << QString();
}

void TstRtpFecClient::payloadTypeMap()
{
    QFETCH(uint, session);
    QFETCH(uint, pt);
    QFETCH(QString, expected);

    const GstCapsPtr caps(request_pt_map_cb(nullptr, session, pt, nullptr));
    if (expected.isEmpty()) {
        QVERIFY(!caps);
        return;
    }
    QVERIFY(caps);
    const GstCapsPtr expectedCaps(gst_caps_from_string(expected.toUtf8().constData()));
    const GCharPtr text(gst_caps_to_string(caps.get()));
    QVERIFY2(gst_caps_is_strictly_equal(caps.get(), expectedCaps.get()), text.get());
}

void TstRtpFecClient::elementsInOrder()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    QVERIFY(GST_IS_PIPELINE(pipeline.get()));

    const QList<GstElement *> children = childrenInAddOrder(pipeline.get());
    const QStringList expected{"rtpbin",       "udpsrc",         "udpsrc",       "netsim",     "rtpvp8depay",
                               "queue",        "orvexdecodebin", "videoconvert", "videoscale", "capsfilter",
                               "queue",        "glupload",       "qmlglsink",    "udpsrc",     "udpsrc",
                               "netsim",       "rtpopusdepay",   "queue",        "opusdec",    "audioconvert",
                               "audioresample"};
    QCOMPARE(factoryNames(children.mid(0, expected.size())), expected);
    QCOMPARE(children.size(), expected.size() + 1);
    QVERIFY(GST_IS_BIN(children.last()));

    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[1])), QStringLiteral("udpvideo"));
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[13])), QStringLiteral("udpaudio"));
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[12])), QStringLiteral("glsink"));
    QCOMPARE(context.videoDepayloader, children[4]);
    QCOMPARE(context.audioDepayloader, children[16]);

    // The volume element sits inside the audio sink bin and is still found by name.
    const GstElementPtr volume = byName(pipeline.get(), "volume");
    QVERIFY(volume);
    QVERIFY(GST_IS_STREAM_VOLUME(volume.get()));
    QCOMPARE(GST_ELEMENT(GST_OBJECT_PARENT(volume.get())), children.last());
}

void TstRtpFecClient::branchesLinked()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);

    QCOMPARE(factoryNames(downstreamOf(context.videoDepayloader)),
             QStringList({"queue", "orvexdecodebin", "queue", "videoconvert", "videoscale", "capsfilter", "glupload",
                          "qmlglsink"}));
    const QList<GstElement *> audio = downstreamOf(context.audioDepayloader);
    QCOMPARE(factoryNames(audio.mid(0, 4)), QStringList({"queue", "opusdec", "audioconvert", "audioresample"}));
    QCOMPARE(audio.size(), 5);
    const GstElementPtr volume = byName(pipeline.get(), "volume");
    QCOMPARE(GST_ELEMENT(GST_OBJECT_PARENT(volume.get())), audio.last());
}

void TstRtpFecClient::sockets_data()
{
    QTest::addColumn<QByteArray>("rtpbinPad");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name"); // empty: an automatic name
    QTest::addColumn<bool>("throughNetsim");
    QTest::addColumn<int>("clockRate"); // 0: no caps
    QTest::addColumn<quint64>("timeout");

    QTest::addRow("video RTP") << QByteArray("recv_rtp_sink_0") << 6000 << "udpvideo" << true << 90000
                               << quint64(5000000000);
    QTest::addRow("video RTCP") << QByteArray("recv_rtcp_sink_0") << 6001 << QString() << false << 0 << quint64(0);
    QTest::addRow("audio RTP") << QByteArray("recv_rtp_sink_1") << 6002 << "udpaudio" << true << 48000 << quint64(0);
    QTest::addRow("audio RTCP") << QByteArray("recv_rtcp_sink_1") << 6003 << QString() << false << 0 << quint64(0);
}

void TstRtpFecClient::sockets()
{
    QFETCH(QByteArray, rtpbinPad);
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(bool, throughNetsim);
    QFETCH(int, clockRate);
    QFETCH(quint64, timeout);

    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.7.7.7"), 6000), 5000000000, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    GstElement *rtpbin = rtpbinOf(pipeline.get());

    const GstPadPtr sink(gst_element_get_static_pad(rtpbin, rtpbinPad.constData()));
    QVERIFY(sink);
    const GstPadPtr feeder(gst_pad_get_peer(sink.get()));
    QVERIFY(feeder);
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(GST_OBJECT_PARENT(feeder.get())))
                 .startsWith(QLatin1String("netsim")),
             throughNetsim);

    GstElement *source = upstreamSource(rtpbin, rtpbinPad.constData());
    QCOMPARE(factoryNames({source}), QStringList{"udpsrc"});
    if (!name.isEmpty())
        QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(source)), name);

    gchar *rawAddress = nullptr;
    int boundPort = 0;
    GstCaps *rawCaps = nullptr;
    guint64 sourceTimeout = 0;
    gchar *rawIface = nullptr;
    g_object_get(source, "address", &rawAddress, "port", &boundPort, "caps", &rawCaps, "timeout", &sourceTimeout,
                 "multicast-iface", &rawIface, nullptr);
    const GCharPtr address(rawAddress);
    const GCharPtr iface(rawIface);
    const GstCapsPtr caps(rawCaps);
    QCOMPARE(QString::fromUtf8(address.get()), QStringLiteral("239.7.7.7"));
    QCOMPARE(boundPort, port);
    QCOMPARE(sourceTimeout, timeout);
    QVERIFY(!iface);
    if (clockRate) {
        QVERIFY(caps);
        int rate = 0;
        QVERIFY(gst_structure_get_int(gst_caps_get_structure(caps.get(), 0), "clock-rate", &rate));
        QCOMPARE(rate, clockRate);
    }
}

void TstRtpFecClient::otherSettings()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.25, 0.75);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    GstElement *rtpbin = rtpbinOf(pipeline.get());

    gboolean doLost = FALSE;
    g_object_get(rtpbin, "do-lost", &doLost, nullptr);
    QVERIFY(doLost);

    const auto dropProbability = [&](const char *pad) {
        const GstPadPtr sink(gst_element_get_static_pad(rtpbin, pad));
        const GstPadPtr feeder(gst_pad_get_peer(sink.get()));
        gfloat probability = -1;
        g_object_get(GST_OBJECT_PARENT(feeder.get()), "drop-probability", &probability, nullptr);
        return probability;
    };
    QCOMPARE(dropProbability("recv_rtp_sink_0"), 0.75f);
    QCOMPARE(dropProbability("recv_rtp_sink_1"), 0.25f);

    gboolean reuse = FALSE;
    g_object_get(byName(pipeline.get(), "udpvideo").get(), "reuse", &reuse, nullptr);
    QVERIFY(reuse);
    gboolean sync = FALSE;
    g_object_get(byName(pipeline.get(), "glsink").get(), "sync", &sync, nullptr);
    QVERIFY(sync);

    const QList<GstElement *> video = downstreamOf(context.videoDepayloader);
    GstCaps *rawCaps = nullptr;
    g_object_get(video[5], "caps", &rawCaps, nullptr);
    const GstCapsPtr limit(rawCaps);
    QVERIFY(gst_caps_is_strictly_equal(limit.get(), picture_size_caps().get()));

    const QList<GstElement *> audio = downstreamOf(context.audioDepayloader);
    gboolean plc = FALSE;
    gboolean inbandFec = FALSE;
    g_object_get(audio[1], "plc", &plc, "use-inband-fec", &inbandFec, nullptr);
    QVERIFY(plc);
    QVERIFY(inbandFec);
}

// The size the video branch's scaler settles on for a sender's picture: kept, or fitted into
// 1920x1080.
void TstRtpFecClient::pictureSize_data()
{
    QTest::addColumn<QSize>("sent");
    QTest::addColumn<QSize>("shown");
    QTest::addRow("720p kept") << QSize(1280, 720) << QSize(1280, 720);
    QTest::addRow("small kept") << QSize(320, 240) << QSize(320, 240);
    QTest::addRow("1080p kept") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::addRow("4K fitted") << QSize(3840, 2160) << QSize(1920, 1080);
}

void TstRtpFecClient::pictureSize()
{
    QFETCH(QSize, sent);
    QFETCH(QSize, shown);
    const QByteArray description = QStringLiteral("videotestsrc num-buffers=1 ! video/x-raw,width=%1,height=%2 ! "
                                                  "videoconvert ! videoscale ! capsfilter name=limit ! fakesink name=out")
                                       .arg(sent.width())
                                       .arg(sent.height())
                                       .toUtf8();
    const GstPipelinePtr pipeline(gst_parse_launch(description.constData(), nullptr));
    QVERIFY(pipeline);
    g_object_set(byName(pipeline.get(), "limit").get(), "caps", picture_size_caps().get(), nullptr);
    gst_element_set_state(GST_ELEMENT(pipeline.get()), GST_STATE_PAUSED);
    QCOMPARE(gst_element_get_state(GST_ELEMENT(pipeline.get()), nullptr, nullptr, 10 * GST_SECOND),
             GST_STATE_CHANGE_SUCCESS);
    const GstPadPtr input(gst_element_get_static_pad(byName(pipeline.get(), "out").get(), "sink"));
    const GstCapsPtr negotiated(gst_pad_get_current_caps(input.get()));
    gst_element_set_state(GST_ELEMENT(pipeline.get()), GST_STATE_NULL);
    QVERIFY(negotiated);
    int width = 0;
    int height = 0;
    const GstStructure *format = gst_caps_get_structure(negotiated.get(), 0);
    gst_structure_get_int(format, "width", &width);
    gst_structure_get_int(format, "height", &height);
    QCOMPARE(QSize(width, height), shown);
}

void TstRtpFecClient::fecDecoderAndStorage()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    GstElement *rtpbin = rtpbinOf(pipeline.get());

    QVERIFY(!request_fec_decoder_cb(rtpbin, 1, nullptr));

    const GstElementPtr decoder(request_fec_decoder_cb(rtpbin, 0, nullptr));
    QVERIFY(decoder);
    QCOMPARE(factoryNames({decoder.get()}), QStringList{"rtpulpfecdec"});
    guint pt = 0;
    GObject *rawDecoderStorage = nullptr;
    g_object_get(decoder.get(), "pt", &pt, "storage", &rawDecoderStorage, nullptr);
    const GObjectPtr decoderStorage(rawDecoderStorage);
    QCOMPARE(pt, 100u);

    GObject *rawInternal = nullptr;
    g_signal_emit_by_name(rtpbin, "get-internal-storage", 0u, &rawInternal);
    const GObjectPtr internalStorage(rawInternal);
    QVERIFY(internalStorage);
    QCOMPARE(decoderStorage.get(), internalStorage.get());

    // Both sessions' storage elements were made when the receive pads were requested; each keeps 2.5 s.
    for (guint session : {0u, 1u}) {
        GstElement *rawStorage = nullptr;
        g_signal_emit_by_name(rtpbin, "get-storage", session, &rawStorage);
        const GstElementPtr storage(rawStorage);
        QVERIFY(storage);
        guint64 sizeTime = 0;
        g_object_get(storage.get(), "size-time", &sizeTime, nullptr);
        QCOMPARE(sizeTime, quint64(2500000000));
    }
}

void TstRtpFecClient::timeoutMessage_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<quint64>("timeout");
    QTest::addColumn<QString>("expected");

    QTest::addRow("5 s") << 5000 << quint64(5000000000)
                         << "INFO plug_video: Setting udpsrc timeout on port 5000 to 5.000000 sec";
    QTest::addRow("2.5 s") << 7000 << quint64(2500000000)
                           << "INFO plug_video: Setting udpsrc timeout on port 7000 to 2.500000 sec";
    QTest::addRow("none") << 5000 << quint64(0)
                          << "INFO plug_video: Setting udpsrc timeout on port 5000 to 0.000000 sec";
}

void TstRtpFecClient::timeoutMessage()
{
    QFETCH(int, port);
    QFETCH(quint64, timeout);
    QFETCH(QString, expected);

    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), port), timeout, 0.0, 0.0);
    QVERIFY(build_pipeline(&context));
    QCOMPARE(takeGstLog(), QStringList{expected});
}

void TstRtpFecClient::multicastInterface_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("copies"); // the stream may come once on each interface

    QTest::addRow("unset") << false << QByteArray() << false;
    QTest::addRow("one interface") << true << QByteArray("eth7") << false;
    QTest::addRow("two interfaces") << true << QByteArray("eth0,eth1") << true;
}

void TstRtpFecClient::multicastInterface()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, value);
    QFETCH(bool, copies);

    Endpoint endpoint = onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000);
    endpoint.interfaces = QString::fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts);
    FecClientContext context(endpoint, 0, 0.0, 0.0);
    const QtMessageHandler previous = qInstallMessageHandler(captureQtLog);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    qInstallMessageHandler(previous);
    QVERIFY(pipeline);

    GstElement *rtpbin = rtpbinOf(pipeline.get());
    for (const char *pad : {"recv_rtp_sink_0", "recv_rtcp_sink_0", "recv_rtp_sink_1", "recv_rtcp_sink_1"}) {
        gchar *rawIface = nullptr;
        gboolean senderAddress = FALSE;
        GstElement *source = upstreamSource(rtpbin, pad);
        g_object_get(source, "multicast-iface", &rawIface, "retrieve-sender-address", &senderAddress, nullptr);
        const GCharPtr iface(rawIface);
        // Every socket joins on each interface named.
        QVERIFY2(present ? iface && value == iface.get() : !iface, pad);
        // The session would drop the copies from a second sender address as a colliding sender's.
        QVERIFY2(bool(senderAddress) != copies, pad);
    }
    // A copy some packets behind the other is kept, although the FEC packets upset rtpbin's
    // estimate of the packet rate.
    guint misorderMs = 0;
    g_object_get(rtpbin, "max-misorder-time", &misorderMs, nullptr);
    QCOMPARE(misorderMs, copies ? 0u : 2000u);
    const QStringList messages = qtLog.filter(QStringLiteral("Setting multicast-iface to "));
    QCOMPARE(messages.size(), present ? 4 : 0);
    if (present)
        QVERIFY(messages.first().contains(QString::fromUtf8(value)));
}

void TstRtpFecClient::releasedWhole()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    aliveElements = 0;
    GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    QVERIFY(aliveElements > 20);
    pipeline.reset();
    QCOMPARE(aliveElements, 0);
}

void TstRtpFecClient::missingElement()
{
    const HiddenFeature hidden("videoscale");
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, 0.0, 0.0);
    context.audioRtpBytes = 7;
    aliveElements = 0;

    QVERIFY(!build_pipeline(&context));

    const QStringList errors = takeGstLog().filter(QRegularExpression(QStringLiteral("^ERROR ")));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("ERROR plug_video: Could not create element videoscale (")),
             qPrintable(errors.first()));
    QCOMPARE(madeFactories, QStringList({"pipeline", "rtpbin", "udpsrc", "udpsrc", "netsim", "rtpvp8depay", "queue",
                                         "orvexdecodebin", "videoconvert"}));
    QCOMPARE(aliveElements, 0);
    QCOMPARE(context.videoDepayloader, nullptr);
    QCOMPARE(context.audioDepayloader, nullptr);
    QCOMPARE(context.audioRtpBytes.load(), quint64(0));
}

void TstRtpFecClient::padAdded_data()
{
    QTest::addColumn<QString>("caps"); // empty: the pad has no caps
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("target"); // "video", "audio" or "drain": a sink of its own
    QTest::addColumn<bool>("depayloadersTaken"); // the depayloaders already take a stream

    const QString video = QStringLiteral("application/x-rtp, media=(string)video, encoding-name=(string)VP8");
    const QString audio = QStringLiteral("application/x-rtp, media=(string)audio");
    QTest::addRow("video") << video << "pad_added_cb() - media type:  video" << "video" << false;
    QTest::addRow("audio") << audio << "pad_added_cb() - media type:  audio" << "audio" << false;
    QTest::addRow("no media field") << "application/x-rtp, clock-rate=(int)90000"
                                    << "pad_added_cb() - media type:  NO MEDIA TYPE" << "drain" << false;
    QTest::addRow("no caps") << QString() << "pad_added_cb() - media type:  NO MEDIA TYPE" << "drain" << false;
    QTest::addRow("other media") << "application/x-rtp, media=(string)text" << "pad_added_cb() - media type:  text"
                                 << "drain" << false;
    QTest::addRow("second video stream") << video << "pad_added_cb() - media type:  video" << "drain" << true;
    QTest::addRow("second audio stream") << audio << "pad_added_cb() - media type:  audio" << "drain" << true;
}

void TstRtpFecClient::padAdded()
{
    QFETCH(QString, caps);
    QFETCH(QString, logged);
    QFETCH(QString, target);
    QFETCH(bool, depayloadersTaken);

    // rtpbin's place in the pipeline: a drain for an unwanted stream goes beside it.
    const GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement *rtpbin = gst_element_factory_make("identity", nullptr);
    GstElement *video = gst_element_factory_make("identity", nullptr);
    GstElement *audio = gst_element_factory_make("identity", nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), rtpbin, video, audio, nullptr);
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    context.videoDepayloader = video;
    context.audioDepayloader = audio;

    GstPadPtr firstStreams[2];
    if (depayloadersTaken) {
        GstElement *depayloaders[2] = {video, audio};
        for (int i = 0; i < 2; ++i) {
            firstStreams[i].reset(GST_PAD(gst_object_ref_sink(gst_pad_new("first", GST_PAD_SRC))));
            const GstPadPtr sink(gst_element_get_static_pad(depayloaders[i], "sink"));
            QCOMPARE(gst_pad_link(firstStreams[i].get(), sink.get()), GST_PAD_LINK_OK);
        }
    }

    // The pad is unlinked, so pushing only stores the sticky events it will report from.
    const GstPadPtr pad(GST_PAD(gst_object_ref_sink(gst_pad_new("src", GST_PAD_SRC))));
    gst_pad_set_active(pad.get(), TRUE);
    gst_pad_push_event(pad.get(), gst_event_new_stream_start("rtp"));
    if (!caps.isEmpty()) {
        const GstCapsPtr padCaps(gst_caps_from_string(caps.toUtf8().constData()));
        gst_pad_push_event(pad.get(), gst_event_new_caps(padCaps.get()));
    }

    const QtMessageHandler previous = qInstallMessageHandler(captureQtLog);
    pad_added_cb(rtpbin, pad.get(), &context);
    qInstallMessageHandler(previous);

    QStringList expectedLog{logged};
    if (target == QLatin1String("drain"))
        expectedLog << QStringLiteral("pad_added_cb() - stream without a receiver is discarded");
    QCOMPARE(qtLog, expectedLog);
    const GstPadPtr peer(gst_pad_get_peer(pad.get()));
    QVERIFY(peer);
    GstElement *receiver = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
    if (target == QLatin1String("drain")) {
        QCOMPARE(QString::fromUtf8(G_OBJECT_TYPE_NAME(receiver)), QStringLiteral("GstFakeSink"));
        QCOMPARE(GST_ELEMENT(GST_OBJECT_PARENT(receiver)), pipeline.get());
    } else {
        QCOMPARE(receiver, target == QLatin1String("video") ? video : audio);
    }
    gst_pad_unlink(pad.get(), peer.get());
    for (GstPadPtr &first : firstStreams) {
        if (first)
            gst_pad_unlink(first.get(), GstPadPtr(gst_pad_get_peer(first.get())).get());
    }
}

QTEST_MAIN(TstRtpFecClient)
#include "tst_rtpfecclient.moc"
