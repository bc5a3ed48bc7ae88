// The FEC pipeline builder: the payload types, the elements it builds and how they link, the
// picture size, the FEC decoder and storage, the pads rtpbin adds.
#include "rtpfecclientfixture.h"

// Calls the builder and its callbacks directly and inspects the GStreamer objects they make,
// without playing a real stream. Two tests look at a whole pipeline from build_pipeline(): which
// elements it holds and how they are linked. The others try one part each: the caps for a payload
// type, the scaler's limit in a small pipeline of its own, the decoder and storage that rtpbin is
// given, and the linking of a new pad. References returned by GStreamer are held in smart
// pointers, while plain element pointers are valid only as long as their pipeline.
class TstRtpFecClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startFecClientTests(); }
    void init() { startFecClientTest(); }
    void payloadTypeMap_data();
    void payloadTypeMap();
    void elementsInOrder();
    void branchesLinked();
    void pictureSize_data();
    void pictureSize();
    void fecDecoderAndStorage();
    void padAdded_data();
    void padAdded();
};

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
    // The answer depends on the payload type alone: 96 is video on either session.
    QTest::addRow("VP8 asked on the audio session") << 1u << 96u
                         << "application/x-rtp, media=(string)video, clock-rate=(int)90000, encoding-name=(string)VP8";
    // An unknown type gives no caps at all, on both sessions.
    QTest::addRow("98 on session 0") << 0u << 98u << QString();
    QTest::addRow("98 on session 1") << 1u << 98u << QString();
    QTest::addRow("0") << 0u << 0u << QString();
}

void TstRtpFecClient::payloadTypeMap()
{
    QFETCH(uint, session);
    QFETCH(uint, pt);
    QFETCH(QString, expected);

    // The callback is called without an rtpbin or user data, so it has to manage without either.
    // The smart pointer takes over the returned reference.
    const GstCapsPtr caps(request_pt_map_cb(nullptr, session, pt, nullptr));
    if (expected.isEmpty()) {
        QVERIFY(!caps);
        return;
    }
    QVERIFY(caps);
    const GstCapsPtr expectedCaps(gst_caps_from_string(expected.toUtf8().constData()));
    const GCharPtr text(gst_caps_to_string(caps.get()));
    // Compares the fields and their types, not the text, so the order of the fields does not
    // matter. The text is only for the failure message.
    QVERIFY2(gst_caps_is_strictly_equal(caps.get(), expectedCaps.get()), text.get());
}

void TstRtpFecClient::elementsInOrder()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    QVERIFY(GST_IS_PIPELINE(pipeline.get()));

    const QList<GstElement *> children = childrenInAddOrder(pipeline.get());
    // The checks below pick children by their position in this list, so an element added to the
    // builder shifts them: 1 and 13 are the first sources of the video and audio branches, 4 and
    // 16 the depayloaders.
    const QStringList expected{"rtpbin",       "udpsrc",         "udpsrc",       "netsim",     "rtpvp8depay",
                               "queue",        "orvexdecodebin", "videoconvert", "videoscale", "capsfilter",
                               "queue",        "glupload",       "qmlglsink",    "udpsrc",     "udpsrc",
                               "netsim",       "rtpopusdepay",   "queue",        "opusdec",    "audioconvert",
                               "audioresample"};
    QCOMPARE(factoryNames(children.mid(0, expected.size())), expected);
    // The one child beyond the list is the audio sink, checked as a bin and not by its factory.
    QCOMPARE(children.size(), expected.size() + 1);
    QVERIFY(GST_IS_BIN(children.last()));

    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[1])), QStringLiteral("udpvideo"));
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[13])), QStringLiteral("udpaudio"));
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(children[12])), QStringLiteral("glsink"));
    // The context must point at the very elements in the pipeline, because pad_added_cb() links
    // new streams to them.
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

    // The links differ from the order of adding: the second queue is added after the capsfilter
    // but sits right behind the decoder, ahead of the conversion and scaling.
    QCOMPARE(factoryNames(downstreamOf(context.videoDepayloader)),
             QStringList({"queue", "orvexdecodebin", "queue", "videoconvert", "videoscale", "capsfilter", "glupload",
                          "qmlglsink"}));
    const QList<GstElement *> audio = downstreamOf(context.audioDepayloader);
    QCOMPARE(factoryNames(audio.mid(0, 4)), QStringList({"queue", "opusdec", "audioconvert", "audioresample"}));
    // The fifth element is the audio sink bin, recognised by the volume element inside it.
    QCOMPARE(audio.size(), 5);
    const GstElementPtr volume = byName(pipeline.get(), "volume");
    QCOMPARE(GST_ELEMENT(GST_OBJECT_PARENT(volume.get())), audio.last());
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
    // Both sides are halved, so the shape is kept.
    QTest::addRow("4K fitted") << QSize(3840, 2160) << QSize(1920, 1080);
}

void TstRtpFecClient::pictureSize()
{
    QFETCH(QSize, sent);
    QFETCH(QSize, shown);
    // Repeats the converter, scaler and capsfilter of the video branch between a test source and a
    // sink that discards its input. One picture is enough to settle the size.
    const QByteArray description = QStringLiteral("videotestsrc num-buffers=1 ! video/x-raw,width=%1,height=%2 ! "
                                                  "videoconvert ! videoscale ! capsfilter name=limit ! fakesink name=out")
                                       .arg(sent.width())
                                       .arg(sent.height())
                                       .toUtf8();
    const GstPipelinePtr pipeline(gst_parse_launch(description.constData(), nullptr));
    QVERIFY(pipeline);
    // Set before the pipeline starts, since the size is negotiated when the first picture passes
    // through.
    g_object_set(byName(pipeline.get(), "limit").get(), "caps", picture_size_caps().get(), nullptr);
    gst_element_set_state(GST_ELEMENT(pipeline.get()), GST_STATE_PAUSED);
    // The change of state runs in the background. It is complete once the sink holds a picture,
    // and by then the caps are settled.
    QCOMPARE(gst_element_get_state(GST_ELEMENT(pipeline.get()), nullptr, nullptr, 10 * GST_SECOND),
             GST_STATE_CHANGE_SUCCESS);
    const GstPadPtr input(gst_element_get_static_pad(byName(pipeline.get(), "out").get(), "sink"));
    // Read before the pipeline goes to NULL, which clears the caps of its pads.
    const GstCapsPtr negotiated(gst_pad_get_current_caps(input.get()));
    gst_element_set_state(GST_ELEMENT(pipeline.get()), GST_STATE_NULL);
    QVERIFY(negotiated);
    // Stays 0 if the caps lack the field, so the comparison fails instead of reading a stray
    // value.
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

    // Session 1 carries the audio, which gets no FEC decoder.
    QVERIFY(!request_fec_decoder_cb(rtpbin, 1, nullptr));

    const GstElementPtr decoder(request_fec_decoder_cb(rtpbin, 0, nullptr));
    QVERIFY(decoder);
    QCOMPARE(factoryNames({decoder.get()}), QStringList{"rtpulpfecdec"});
    guint pt = 0;
    GObject *rawDecoderStorage = nullptr;
    g_object_get(decoder.get(), "pt", &pt, "storage", &rawDecoderStorage, nullptr);
    // g_object_get() hands out a new reference to an object, which this pointer releases.
    const GObjectPtr decoderStorage(rawDecoderStorage);
    // The same number for which the payload type map answers with the ULP FEC caps.
    QCOMPARE(pt, 100u);

    GObject *rawInternal = nullptr;
    g_signal_emit_by_name(rtpbin, "get-internal-storage", 0u, &rawInternal);
    const GObjectPtr internalStorage(rawInternal);
    QVERIFY(internalStorage);
    // It must be the same object, not an equal one: the decoder rebuilds lost packets from those
    // that rtpbin has stored there.
    QCOMPARE(decoderStorage.get(), internalStorage.get());

    // Both sessions' storage elements were made when the receive pads were requested; each keeps 2.5 s.
    for (guint session : {0u, 1u}) {
        GstElement *rawStorage = nullptr;
        g_signal_emit_by_name(rtpbin, "get-storage", session, &rawStorage);
        const GstElementPtr storage(rawStorage);
        QVERIFY(storage);
        // The property is 64 bits wide and written through a pointer, so the variable has to have
        // this exact type. The value is in nanoseconds.
        guint64 sizeTime = 0;
        g_object_get(storage.get(), "size-time", &sizeTime, nullptr);
        QCOMPARE(sizeTime, quint64(2500000000));
    }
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
    // The caps are the same as in the first video row. Only the occupied depayloader sends the
    // stream to a drain.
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
    // Identity elements stand in for rtpbin and both depayloaders: they have a sink pad to link to
    // and accept any caps.
    GstElement *rtpbin = gst_element_factory_make("identity", nullptr);
    GstElement *video = gst_element_factory_make("identity", nullptr);
    GstElement *audio = gst_element_factory_make("identity", nullptr);
    // The pipeline takes ownership of the three, so the plain pointers hold while it lives.
    gst_bin_add_many(GST_BIN(pipeline.get()), rtpbin, video, audio, nullptr);
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    context.videoDepayloader = video;
    context.audioDepayloader = audio;

    // Declared outside the block below so that the pads, and with them the links, last until after
    // the callback.
    GstPadPtr firstStreams[2];
    if (depayloadersTaken) {
        GstElement *depayloaders[2] = {video, audio};
        for (int i = 0; i < 2; ++i) {
            // A new pad starts with a floating reference. Sinking it makes the smart pointer a
            // true owner.
            firstStreams[i].reset(GST_PAD(gst_object_ref_sink(gst_pad_new("first", GST_PAD_SRC))));
            const GstPadPtr sink(gst_element_get_static_pad(depayloaders[i], "sink"));
            // A sink pad takes one link only, so this occupies the depayloader.
            QCOMPARE(gst_pad_link(firstStreams[i].get(), sink.get()), GST_PAD_LINK_OK);
        }
    }

    // The pad is unlinked, so pushing only stores the sticky events it will report from.
    const GstPadPtr pad(GST_PAD(gst_object_ref_sink(gst_pad_new("src", GST_PAD_SRC))));
    // An inactive pad would refuse the events.
    gst_pad_set_active(pad.get(), TRUE);
    // GStreamer expects the start of the stream before its caps.
    gst_pad_push_event(pad.get(), gst_event_new_stream_start("rtp"));
    if (!caps.isEmpty()) {
        const GstCapsPtr padCaps(gst_caps_from_string(caps.toUtf8().constData()));
        gst_pad_push_event(pad.get(), gst_event_new_caps(padCaps.get()));
    }

    // The handler is replaced only around the callback, so the log holds nothing from the setup.
    const QtMessageHandler previous = qInstallMessageHandler(captureQtLog);
    pad_added_cb(rtpbin, pad.get(), &context);
    qInstallMessageHandler(previous);

    QStringList expectedLog{logged};
    // The media type is logged first in every case, and a drain adds a second line.
    if (target == QLatin1String("drain"))
        expectedLog << QStringLiteral("pad_added_cb() - stream without a receiver is discarded");
    QCOMPARE(qtLog, expectedLog);
    // Whatever the callback linked the pad to, found from the pad's side.
    const GstPadPtr peer(gst_pad_get_peer(pad.get()));
    QVERIFY(peer);
    GstElement *receiver = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
    if (target == QLatin1String("drain")) {
        QCOMPARE(QString::fromUtf8(G_OBJECT_TYPE_NAME(receiver)), QStringLiteral("GstFakeSink"));
        // The drain has to be in the same pipeline as rtpbin, or it would not change state along
        // with it.
        QCOMPARE(GST_ELEMENT(GST_OBJECT_PARENT(receiver)), pipeline.get());
    } else {
        QCOMPARE(receiver, target == QLatin1String("video") ? video : audio);
    }
    // These pads belong to the test and not to an element, so it undoes their links itself before
    // they go.
    gst_pad_unlink(pad.get(), peer.get());
    // The entries are empty unless the row had the depayloaders taken.
    for (GstPadPtr &first : firstStreams) {
        if (first)
            gst_pad_unlink(first.get(), GstPadPtr(gst_pad_get_peer(first.get())).get());
    }
}

QTEST_MAIN(TstRtpFecClient)
#include "tst_rtpfecclient.moc"
