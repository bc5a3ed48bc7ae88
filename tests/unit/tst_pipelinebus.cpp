// The pipeline manager's bus watch on real, tiny pipelines: which messages fail over, the latency,
// repeated warnings, a stopped pipeline's bus, and the GLib loop thread that serves the watch.
#include "pipelinemanagerfixture.h"

class TestPipelineBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startManagerTests(); }
    void init() { startManagerTest(); }
    void cleanup() { CapturedMessages::stop(); }

    void busMessages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("failsOver");
        QTest::addColumn<QString>("status");

        const QString trying = QStringLiteral("No signal from 239.1.1.1:5004 \u2014 trying 239.1.1.2:5004 (2 of 2)");
        const QString connecting = QStringLiteral("Connecting to 239.1.1.1:5004\u2026");
        QTest::addRow("element from udpvideo") << "element" << QByteArray("udpvideo") << true << trying;
        QTest::addRow("element from udpaudio") << "element" << QByteArray("udpaudio") << true << trying;
        QTest::addRow("element from another source") << "element" << QByteArray("other") << false << connecting;
        QTest::addRow("error from udpvideo") << "error" << QByteArray("udpvideo") << true
                                             << "Cannot receive 239.1.1.1:5004: broken";
        QTest::addRow("error from a decoder") << "error" << QByteArray("other") << true
                                              << "Cannot receive 239.1.1.1:5004: broken";
        QTest::addRow("warning from udpvideo") << "warning" << QByteArray("udpvideo") << false << connecting;
    }
    void busMessages()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, source);
        QFETCH(bool, failsOver);
        QFETCH(QString, status);

        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        manager.startPipeline();
        QSignalSpy failovers(&manager, &PipelineManager::failover);
        const GstElementPtr sender = element(manager, source.constData());
        QVERIFY(sender);
        GstObject *from = GST_OBJECT(sender.get());
        if (kind == QLatin1String("element")) {
            gst_element_post_message(sender.get(),
                                     gst_message_new_element(from, gst_structure_new_empty("GstUDPSrcTimeout")));
        } else {
            const GErrorPtr error(g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "broken"));
            gst_element_post_message(sender.get(), kind == QLatin1String("error")
                                                       ? gst_message_new_error(from, error.get(), "details")
                                                       : gst_message_new_warning(from, error.get(), "details"));
        }
        dispatchBusMessages();

        QCOMPARE(failovers.count(), failsOver ? 1 : 0);
        QCOMPARE(manager.failureCount(), failsOver ? 1 : 0);
        QCOMPARE(manager.currentIndex(), failsOver ? 1 : 0);
        QCOMPARE(manager.statusText(), status);
        if (kind == QLatin1String("error"))
            QCOMPARE(CapturedMessages::count(QtCriticalMsg, QStringLiteral("ERROR from element ")), 1);
        if (kind == QLatin1String("warning"))
            QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("WARNING from element ")), 1);
    }

    // A sink that drops late frames makes the pipeline show every frame later; other warnings
    // leave the latency to the pipeline.
    void lateFramesRaiseLatency_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<GstClockTime>("latency");
        QTest::addRow("frames dropped") << int(GST_CORE_ERROR_CLOCK) << GstClockTime(GST_SECOND);
        QTest::addRow("another warning") << int(GST_CORE_ERROR_FAILED) << GstClockTime(GST_CLOCK_TIME_NONE);
    }
    void lateFramesRaiseLatency()
    {
        QFETCH(int, code);
        QFETCH(GstClockTime, latency);
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.startPipeline();
        const GstElementPtr sink = element(manager, "other");
        QVERIFY(sink);
        const GErrorPtr error(g_error_new_literal(GST_CORE_ERROR, code, "A lot of buffers are being dropped."));
        gst_element_post_message(sink.get(), gst_message_new_warning(GST_OBJECT(sink.get()), error.get(), "details"));
        dispatchBusMessages();
        QCOMPARE(gst_pipeline_get_latency(GST_PIPELINE(manager.helper()->pipeline())), latency);
    }

    // An element that asks for the latency again (a decoder bin after a decoder change) has the
    // pipeline recalculate it.
    void latencyRecalculated()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.startPipeline();
        GstElement *pipeline = manager.helper()->pipeline();
        QCOMPARE(gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
        dispatchBusMessages();
        int recalculations = 0;
        const SignalConnection counting = connectSignal(
            pipeline, "do-latency", G_CALLBACK(+[](GstBin *, gpointer count) -> gboolean {
                ++*static_cast<int *>(count);
                return FALSE;
            }),
            &recalculations);
        const GstElementPtr other = element(manager, "other");
        gst_element_post_message(other.get(), gst_message_new_latency(GST_OBJECT(other.get())));
        dispatchBusMessages();
        QCOMPARE(recalculations, 1);
    }

    // A warning posted again and again (a jitter buffer's on every garbled packet) reaches the bus
    // once, errors as ever; the repeats are written as one summary a second while they last, and
    // what is left when the pipeline goes.
    void repeatedWarnings()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        manager.startPipeline();
        const GErrorPtr decodeError(
            g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "Could not decode stream."));
        const auto postWarnings = [&](int count) {
            const GstElementPtr other = element(manager, "other");
            for (int i = 0; i < count; ++i)
                gst_element_post_message(other.get(), gst_message_new_warning(GST_OBJECT(other.get()),
                                                                              decodeError.get(), "invalid packet"));
        };
        postWarnings(1000);
        const GstElementPtr other = element(manager, "other");
        gst_element_post_message(other.get(), gst_message_new_error(GST_OBJECT(other.get()), decodeError.get(), ""));
        const GstBusPtr bus(gst_element_get_bus(manager.helper()->pipeline()));
        QStringList queued;
        // The pipeline plays from the start, so its state changes wait on the bus as well.
        while (const GstMessagePtr message{
                   gst_bus_pop_filtered(bus.get(), GstMessageType(GST_MESSAGE_WARNING | GST_MESSAGE_ERROR))})
            queued << QString::fromLatin1(GST_MESSAGE_TYPE_NAME(message.get()));
        QCOMPARE(queued, QStringList({"warning", "error"}));

        const QString summary = QStringLiteral("/GstIdentity:other :  Could not decode stream. (repeated %1 times)");
        const auto summaries = [&summary](int repeats) {
            const QStringList lines = CapturedMessages::texts(QtWarningMsg, QStringLiteral("WARNING from element "));
            return lines.filter(summary.arg(repeats)).size();
        };
        GlibMainLoopThread loopThread;
        manager.setBusWatchContext(loopThread.context());
        manager.restartPipeline();
        postWarnings(1);
        postWarnings(5);
        QTRY_COMPARE_WITH_TIMEOUT(summaries(5), 1, 10000);
        postWarnings(7);
        manager.stopPipeline();
        QCOMPARE(summaries(7), 1);
        QCOMPARE(summaries(999), 1);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("WARNING from element ")), 4);
        loopThread.quitAndJoin();
    }

    // A stopped pipeline's bus loses its watch: its late messages fail nothing over, and the watch
    // asks GLib to remove the source that brought them.
    void stoppedPipelineBus()
    {
        const GstPipelinePtr first(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch("fakesrc name=udpvideo ! fakesink", nullptr))));
        const GstPipelinePtr second(GST_ELEMENT(gst_object_ref_sink(gst_parse_launch("fakesrc name=udpvideo ! fakesink", nullptr))));
        QList<quint64> failures;
        BusWatch watch([&failures](quint64 pipelineId, FailureKind, const QString &) { failures << pipelineId; });
        watch.watch(first.get(), 1);
        watch.watch(second.get(), 2);

        const auto timeoutOf = [](GstElement *pipeline) {
            const GstElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline), "udpvideo"));
            return GstMessagePtr(gst_message_new_element(GST_OBJECT(source.get()), gst_structure_new_empty("GstUDPSrcTimeout")));
        };
        const GstBusPtr oldBus(gst_element_get_bus(first.get()));
        const GstBusPtr bus(gst_element_get_bus(second.get()));
        QCOMPARE(watch.handle(oldBus.get(), timeoutOf(first.get()).get()), FALSE);
        QCOMPARE(watch.dispatch(oldBus.get()), gboolean(G_SOURCE_REMOVE));
        QVERIFY(failures.isEmpty());
        QCOMPARE(watch.handle(bus.get(), timeoutOf(second.get()).get()), TRUE);
        QCOMPARE(failures, QList<quint64>{2});
        watch.clear();
        QCOMPARE(watch.handle(bus.get(), timeoutOf(second.get()).get()), FALSE);
    }

    // Real timeouts, served on the GLib loop thread while the GUI thread fails over and replaces
    // the pipelines those messages come from.
    void failoverFromLoopThread()
    {
        // A source that is never fed and times out every 10 ms.
        qputenv("ORVEX_PIPELINE", "udpsrc name=udpvideo address=127.0.0.1 port=0 timeout=10000000 ! volume name=volume "
                                  "! fakesink");
        qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", "1000"); // each endpoint restarts at most once a second
        QObject window;
        VideoElement *videoElement = addVideoElement(window);
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 3);
        GlibMainLoopThread loopThread;
        manager.setBusWatchContext(loopThread.context());
        manager.qmlObjectCreated(&window, QUrl());

        QTRY_VERIFY_WITH_TIMEOUT(manager.failureCount() >= 9, 20000);
        loopThread.quitAndJoin();
        QTRY_VERIFY_WITH_TIMEOUT(manager.helper(), 3000);
        QCOMPARE(videoElement->currentPipeline(), manager.helper()->pipeline());
    }

    // A GUI thread that is busy while one pipeline times out again and again fails over once; the
    // requests of the replaced pipeline are dropped.
    void staleFailoverRequests()
    {
        qputenv("ORVEX_PIPELINE", "udpsrc name=udpvideo address=127.0.0.1 port=0 timeout=10000000 ! volume name=volume "
                                  "! fakesink");
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 3);
        GlibMainLoopThread loopThread;
        manager.setBusWatchContext(loopThread.context());
        QSignalSpy requests(&manager, &PipelineManager::failover);
        manager.startPipeline();
        gst_element_set_state(manager.helper()->pipeline(), GST_STATE_PLAYING);

        QThread::msleep(300); // about 30 timeouts of 10 ms
        // The next pipelines stay quiet, so only the first one's requests are pending.
        qputenv("ORVEX_PIPELINE", tinyPipeline);
        QCoreApplication::processEvents();
        loopThread.quitAndJoin();
        QCoreApplication::processEvents();

        QVERIFY2(requests.count() >= 5, qPrintable(QString::number(requests.count())));
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(manager.currentIndex(), 1);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Dropping a failover request of stream")),
                 requests.count() - 1);
    }
};

ORVEX_APP_TEST_MAIN(TestPipelineBus)
#include "tst_pipelinebus.moc"
