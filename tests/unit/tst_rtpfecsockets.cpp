// The FEC pipeline builder's sources: their sockets and settings, the timeout message, the
// multicast interface, and a build that is released whole or fails for a missing element.
#include "rtpfecclientfixture.h"

// Builds the FEC receive pipeline from an endpoint and a few settings and reads back what the
// builder made of them. The tests put the settings into a FecClientContext, hand it to
// build_pipeline() and then walk out from rtpbin's pads, or from the context's depayloaders, to
// the elements to be checked. They never start the pipeline themselves, so no stream is needed.
// Log lines, the count of living elements and the list of made factories are shared between tests,
// so the release tests zero the element count just before they build.
class TstRtpFecSockets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startFecClientTests(); }
    // Qt Test calls this before every data row as well as before every plain test, so no row
    // starts on the state another row left.
    void init() { startFecClientTest(); }
    void sockets_data();
    void sockets();
    void otherSettings();
    void timeoutMessage_data();
    void timeoutMessage();
    void multicastInterface_data();
    void multicastInterface();
    void releasedWhole();
    void missingElement();
};

void TstRtpFecSockets::sockets_data()
{
    QTest::addColumn<QByteArray>("rtpbinPad");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name"); // empty: an automatic name
    QTest::addColumn<bool>("throughNetsim");
    QTest::addColumn<int>("clockRate"); // 0: no caps
    QTest::addColumn<quint64>("timeout");

    // The four sockets take consecutive ports from the endpoint's 6000: video RTP, video RTCP,
    // audio RTP, audio RTCP. Only video RTP carries the timeout, 5 s in nanoseconds.
    QTest::addRow("video RTP") << QByteArray("recv_rtp_sink_0") << 6000 << "udpvideo" << true << 90000
                               << quint64(5000000000);
    // The RTCP sockets have no name of their own, feed rtpbin directly and are not checked for
    // caps.
    QTest::addRow("video RTCP") << QByteArray("recv_rtcp_sink_0") << 6001 << QString() << false << 0 << quint64(0);
    QTest::addRow("audio RTP") << QByteArray("recv_rtp_sink_1") << 6002 << "udpaudio" << true << 48000 << quint64(0);
    QTest::addRow("audio RTCP") << QByteArray("recv_rtcp_sink_1") << 6003 << QString() << false << 0 << quint64(0);
}

void TstRtpFecSockets::sockets()
{
    QFETCH(QByteArray, rtpbinPad);
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(bool, throughNetsim);
    QFETCH(int, clockRate);
    QFETCH(quint64, timeout);

    // Every row builds the same pipeline and only picks which socket to look at. Both loss figures
    // are 0.0, so the RTP rows also show that netsim is in place when it has nothing to drop.
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.7.7.7"), 6000), 5000000000, 0.0, 0.0);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    GstElement *rtpbin = rtpbinOf(pipeline.get());

    // Finds a pad that already exists and requests no new one, so null here means that the builder
    // never asked rtpbin for it.
    const GstPadPtr sink(gst_element_get_static_pad(rtpbin, rtpbinPad.constData()));
    QVERIFY(sink);
    const GstPadPtr feeder(gst_pad_get_peer(sink.get()));
    QVERIFY(feeder);
    // Elements without a given name get their factory's name and a number, hence a prefix and not
    // an exact name. The parent is borrowed from the pad, which feeder keeps alive.
    QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(GST_OBJECT_PARENT(feeder.get())))
                 .startsWith(QLatin1String("netsim")),
             throughNetsim);

    GstElement *source = upstreamSource(rtpbin, rtpbinPad.constData());
    QCOMPARE(factoryNames({source}), QStringList{"udpsrc"});
    if (!name.isEmpty())
        QCOMPARE(QString::fromUtf8(GST_OBJECT_NAME(source)), name);

    // g_object_get() takes untyped pointers, so each variable must have exactly the property's
    // type: a 64-bit value written into an int would overrun it.
    gchar *rawAddress = nullptr;
    int boundPort = 0;
    GstCaps *rawCaps = nullptr;
    guint64 sourceTimeout = 0;
    gchar *rawIface = nullptr;
    g_object_get(source, "address", &rawAddress, "port", &boundPort, "caps", &rawCaps, "timeout", &sourceTimeout,
                 "multicast-iface", &rawIface, nullptr);
    // The strings and caps read belong to the caller. They get their owners before the first
    // check, because a failing check returns from the function at once and would leak them.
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
        // False if the field is missing or is not an integer, so caps that carry the rate in
        // another type fail here.
        QVERIFY(gst_structure_get_int(gst_caps_get_structure(caps.get(), 0), "clock-rate", &rate));
        QCOMPARE(rate, clockRate);
    }
}

void TstRtpFecSockets::otherSettings()
{
    // The two loss figures differ so that a swap would show: 0.25 has to reach the audio socket's
    // netsim and 0.75 the video one's.
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.25, 0.75);
    const GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    GstElement *rtpbin = rtpbinOf(pipeline.get());

    // A gboolean is as wide as an int; a C++ bool would be too small for what g_object_get()
    // writes.
    gboolean doLost = FALSE;
    g_object_get(rtpbin, "do-lost", &doLost, nullptr);
    QVERIFY(doLost);

    // Goes from rtpbin's pad to the pad linked to it and on to the element owning that one. It
    // needs a linked pad, which sockets() checks for the same pads.
    const auto dropProbability = [&](const char *pad) {
        const GstPadPtr sink(gst_element_get_static_pad(rtpbin, pad));
        const GstPadPtr feeder(gst_pad_get_peer(sink.get()));
        // No probability is negative, so a property that was not read cannot pass for a real
        // setting.
        gfloat probability = -1;
        g_object_get(GST_OBJECT_PARENT(feeder.get()), "drop-probability", &probability, nullptr);
        return probability;
    };
    QCOMPARE(dropProbability("recv_rtp_sink_0"), 0.75f);
    QCOMPARE(dropProbability("recv_rtp_sink_1"), 0.25f);

    gboolean reuse = FALSE;
    // The pointer byName() returns lives until the end of the statement, which is long enough for
    // the call.
    g_object_get(byName(pipeline.get(), "udpvideo").get(), "reuse", &reuse, nullptr);
    QVERIFY(reuse);
    gboolean sync = FALSE;
    g_object_get(byName(pipeline.get(), "glsink").get(), "sync", &sync, nullptr);
    QVERIFY(sync);

    // The elements below are picked by their position after the depayloader, so inserting one
    // ahead of them in the pipeline means changing the index here.
    const QList<GstElement *> video = downstreamOf(context.videoDepayloader);
    GstCaps *rawCaps = nullptr;
    g_object_get(video[5], "caps", &rawCaps, nullptr);
    const GstCapsPtr limit(rawCaps);
    // Asks for identical caps; caps that merely overlap with the limit would not do.
    QVERIFY(gst_caps_is_strictly_equal(limit.get(), picture_size_caps().get()));

    const QList<GstElement *> audio = downstreamOf(context.audioDepayloader);
    gboolean plc = FALSE;
    gboolean inbandFec = FALSE;
    g_object_get(audio[1], "plc", &plc, "use-inband-fec", &inbandFec, nullptr);
    QVERIFY(plc);
    QVERIFY(inbandFec);
}

void TstRtpFecSockets::timeoutMessage_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<quint64>("timeout");
    QTest::addColumn<QString>("expected");

    QTest::addRow("5 s") << 5000 << quint64(5000000000)
                         << "INFO plug_video: Setting udpsrc timeout on port 5000 to 5.000000 sec";
    // The half second shows that the fraction survives the conversion from nanoseconds:
    // whole-number division would print 2.000000.
    QTest::addRow("2.5 s") << 7000 << quint64(2500000000)
                           << "INFO plug_video: Setting udpsrc timeout on port 7000 to 2.500000 sec";
    // A timeout of zero is reported too, not passed over.
    QTest::addRow("none") << 5000 << quint64(0)
                          << "INFO plug_video: Setting udpsrc timeout on port 5000 to 0.000000 sec";
}

void TstRtpFecSockets::timeoutMessage()
{
    QFETCH(int, port);
    QFETCH(quint64, timeout);
    QFETCH(QString, expected);

    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), port), timeout, 0.0, 0.0);
    // The pipeline is dropped again at once, as only what its building logged matters.
    QVERIFY(build_pipeline(&context));
    // Comparing the whole list also proves that the line comes once, though four sockets are made.
    QCOMPARE(takeGstLog(), QStringList{expected});
}

void TstRtpFecSockets::multicastInterface_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("copies"); // the stream may come once on each interface

    QTest::addRow("unset") << false << QByteArray() << false;
    QTest::addRow("one interface") << true << QByteArray("eth7") << false;
    QTest::addRow("two interfaces") << true << QByteArray("eth0,eth1") << true;
}

void TstRtpFecSockets::multicastInterface()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, value);
    QFETCH(bool, copies);

    Endpoint endpoint = onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000);
    // Skipping empty parts turns the unset value into an empty list; otherwise it would be a list
    // of one interface with an empty name. "eth0,eth1" gives two entries.
    endpoint.interfaces = QString::fromUtf8(value).split(QLatin1Char(','), Qt::SkipEmptyParts);
    FecClientContext context(endpoint, 0, 0.0, 0.0);
    // The handler is swapped for the build alone and put back before the first check, since a
    // failing check returns early and would leave it installed.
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
    // One message for each of the four sockets, and none when no interface is named.
    QCOMPARE(messages.size(), present ? 4 : 0);
    if (present)
        QVERIFY(messages.first().contains(QString::fromUtf8(value)));
}

void TstRtpFecSockets::releasedWhole()
{
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, 0.0, 0.0);
    aliveElements = 0;
    GstPipelinePtr pipeline = build_pipeline(&context);
    QVERIFY(pipeline);
    // Guards the last check: were the elements not counted at all, zero at the end would prove
    // nothing.
    QVERIFY(aliveElements > 20);
    // Gives up the test's reference; an element still referenced from elsewhere would keep the
    // count above zero.
    pipeline.reset();
    QCOMPARE(aliveElements, 0);
}

void TstRtpFecSockets::missingElement()
{
    // Has to be a named object, as a temporary would be gone before the build.
    const HiddenFeature hidden("videoscale");
    FecClientContext context(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, 0.0, 0.0);
    // Any value but zero will do, so that the reset checked at the end is visible.
    context.audioRtpBytes = 7;
    aliveElements = 0;

    QVERIFY(!build_pipeline(&context));

    // Leaves out the INFO line about the timeout.
    const QStringList errors = takeGstLog().filter(QRegularExpression(QStringLiteral("^ERROR ")));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("ERROR plug_video: Could not create element videoscale (")),
             qPrintable(errors.first()));
    // The order of making, which ends just ahead of videoscale: the build stops at the first
    // element it cannot make and tries none of the audio ones.
    QCOMPARE(madeFactories, QStringList({"pipeline", "rtpbin", "udpsrc", "udpsrc", "netsim", "rtpvp8depay", "queue",
                                         "orvexdecodebin", "videoconvert"}));
    QCOMPARE(aliveElements, 0);
    // The video depayloader had been made by then, so a pointer left in the context would point to
    // a released element.
    QCOMPARE(context.videoDepayloader, nullptr);
    QCOMPARE(context.audioDepayloader, nullptr);
    QCOMPARE(context.audioRtpBytes.load(), quint64(0));
}

QTEST_MAIN(TstRtpFecSockets)
#include "tst_rtpfecsockets.moc"
