// The pipeline manager on real, tiny pipelines: which helper an endpoint gets, the timeouts it
// passes on, failover and its limit, the bus watch, and the hand-over to the video element.
#include "endpointvalues.h"
#include "orvexapptestmain.h"

#include "app/glibmainloop.h"
#include "capturedmessages.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/pipelinemanager.h"
#include "ui/videoelement.h"

#include <QSignalSpy>
#include <QThread>

namespace {
// Bus watches are served by a GLib loop thread or by the test itself, as in the program, never by
// Qt's event dispatcher. Set before the application object exists.
const bool qtWithoutGlib = qputenv("QT_NO_GLIB", "1");

OrvexApp *app() { return static_cast<OrvexApp *>(QCoreApplication::instance()); }

// Stands in for the network pipeline: the two source names the bus watch knows, one it does not.
const char *const tinyPipeline =
    "audiotestsrc name=udpvideo ! identity name=udpaudio ! identity name=other ! volume name=volume ! fakesink sync=true";

GstElementPtr element(PipelineManager &manager, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(manager.helper()->pipeline()), name));
}

// Runs what is pending on the GLib default context, where the bus watches live, then the Qt
// events that the bus callback posted.
void dispatchBusMessages()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    QCoreApplication::processEvents();
}

// The window's video element as the main window names it.
VideoElement *addVideoElement(QObject &window)
{
    auto *videoElement = new VideoElement;
    videoElement->setObjectName(QStringLiteral("videoel"));
    videoElement->setParent(&window);
    return videoElement;
}

void addEndpoints(PipelineManager &manager, int count, const QString &protocol = QStringLiteral("rtp"))
{
    for (int i = 1; i <= count; ++i)
        manager.addHostPortSettings(QStringLiteral("239.1.1.%1").arg(i), 5004, 5.0, protocol);
}
} // namespace

class TestPipelineManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(qtWithoutGlib);
        qputenv("GST_ORVEX_NO_SETUP_ENV_VARS", "1");
    }
    void init()
    {
        qputenv("ORVEX_PIPELINE", tinyPipeline);
        qunsetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS");
        app()->m_maximumFailureCount = 0;
        CapturedMessages::start();
    }
    void cleanup() { CapturedMessages::stop(); }

    void currentIndexFollowsEndpoints()
    {
        const Endpoint endpoint = endpointFrom({QStringLiteral("239.1.1.1"), 5004, 5.0, QStringLiteral("rtp")});
        QCOMPARE(PipelineManager(nullptr, nullptr, {endpoint}).currentIndex(), 0);

        PipelineManager manager(nullptr, nullptr, {});
        QCOMPARE(manager.currentIndex(), -1);
        addEndpoints(manager, 2);
        QCOMPARE(manager.currentIndex(), 0);
        QCOMPARE(manager.endpoints().size(), 2);
        QCOMPARE(endpointAddress(manager.endpoints().at(1)), QStringLiteral("239.1.1.2:5004"));
        QVERIFY(!manager.helper());
    }

    void helperChoice_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("testPattern");
        QTest::addColumn<QString>("expected");

        QTest::addRow("fec") << "fec" << "239.1.1.1" << 5000 << false << "UlpFecHelper";
        QTest::addRow("rtp") << "rtp" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        QTest::addRow("passthrough") << "passthrough" << "239.1.1.1" << 5004 << true << "PassthroughHelper";
        QTest::addRow("other scheme") << "udp" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        QTest::addRow("FEC in capitals") << "FEC" << "239.1.1.1" << 5004 << false << "PassthroughHelper";
        QTest::addRow("highest port") << "rtp" << "239.1.1.1" << 65535 << false << "PassthroughHelper";
        QTest::addRow("empty host") << "rtp" << "" << 5004 << false << "";
        QTest::addRow("empty host, test pattern") << "rtp" << "" << 5004 << true << "TestPatternHelper";
        QTest::addRow("negative port") << "fec" << "239.1.1.1" << -1 << false << "";
        QTest::addRow("negative port, test pattern") << "fec" << "239.1.1.1" << -1 << true << "TestPatternHelper";
        QTest::addRow("port above 65535") << "rtp" << "239.1.1.1" << 65536 << false << "";
        QTest::addRow("port above 65535, test pattern") << "rtp" << "239.1.1.1" << 70000 << true << "TestPatternHelper";
    }
    void helperChoice()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, testPattern);
        QFETCH(QString, expected);

        PipelineManager manager(nullptr, nullptr, {});
        manager.m_useTestPattern = testPattern;
        manager.addHostPortSettings(host, port, 5.0, protocol);
        manager.startPipeline();
        QCOMPARE(manager.helper() ? QString::fromLatin1(manager.helper()->metaObject()->className()) : QString(),
                 expected);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("No pipeline can be started")), expected.isEmpty() ? 1 : 0);
        if (manager.helper())
            QVERIFY(manager.helper()->pipeline());
    }

    // The timeout each kind gives its "udpvideo" source, in nanoseconds.
    void sourceTimeout_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<double>("timeoutSeconds");
        QTest::addColumn<QByteArray>("environmentMs");
        QTest::addColumn<quint64>("expected");

        QTest::addRow("fec, 2.7 s") << "fec" << 2.7 << QByteArray() << Q_UINT64_C(2000000000);
        QTest::addRow("fec, 0.5 s") << "fec" << 0.5 << QByteArray() << Q_UINT64_C(0);
        QTest::addRow("fec, environment ignored") << "fec" << 3.0 << QByteArray("100") << Q_UINT64_C(3000000000);
        QTest::addRow("rtp, default") << "rtp" << 2.7 << QByteArray() << Q_UINT64_C(5000000000);
        QTest::addRow("rtp, 3000 ms") << "rtp" << 2.7 << QByteArray("3000") << Q_UINT64_C(3000000000);
        QTest::addRow("rtp, not a number") << "rtp" << 2.7 << QByteArray("soon") << Q_UINT64_C(0);
        QTest::addRow("rtp, empty") << "rtp" << 2.7 << QByteArray("") << Q_UINT64_C(0);
    }
    void sourceTimeout()
    {
        QFETCH(QString, protocol);
        QFETCH(double, timeoutSeconds);
        QFETCH(QByteArray, environmentMs);
        QFETCH(quint64, expected);
        qunsetenv("ORVEX_PIPELINE");
        if (!environmentMs.isNull())
            qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", environmentMs);

        PipelineManager manager(nullptr, nullptr, {});
        manager.addHostPortSettings(QStringLiteral("239.1.1.1"), 5000, timeoutSeconds, protocol);
        manager.startPipeline();
        QVERIFY(manager.helper());
        const GstElementPtr source = element(manager, "udpvideo");
        QVERIFY(source);
        guint64 timeout = 1;
        g_object_get(source.get(), "timeout", &timeout, nullptr);
        QCOMPARE(quint64(timeout), expected);
        if (protocol == QLatin1String("rtp") && !environmentMs.isNull())
            QCOMPARE(CapturedMessages::count(QtDebugMsg,
                                   QStringLiteral("Using environment passthrough timeout (in nanoseconds):  \"%1\"")
                                       .arg(expected)),
                     1);
    }

    void failover_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("endpointCount");
        QTest::addColumn<QList<int>>("indexes");     // after each failover
        QTest::addColumn<QList<int>>("failedCounts"); // onFailed emitted so far, after each failover

        QTest::addRow("three endpoints, no limit") << 0 << 3 << QList<int>{1, 2, 0, 1} << QList<int>{0, 0, 0, 0};
        QTest::addRow("three endpoints, limit 2") << 2 << 3 << QList<int>{1, 2, 2, 2} << QList<int>{0, 0, 1, 2};
        QTest::addRow("one endpoint") << 0 << 1 << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
        QTest::addRow("no endpoint") << 0 << 0 << QList<int>{-1, -1} << QList<int>{0, 0};
    }
    void failover()
    {
        QFETCH(int, maximum);
        QFETCH(int, endpointCount);
        QFETCH(QList<int>, indexes);
        QFETCH(QList<int>, failedCounts);
        app()->m_maximumFailureCount = maximum;

        // Endpoints that failed less than their timeout (1 s here) after they started wait for it.
        qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", "1000");

        PipelineManager manager(app(), nullptr, {});
        addEndpoints(manager, endpointCount);
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        manager.restartPipeline();
        for (int i = 0; i < indexes.size(); ++i) {
            PipelineHelper *before = manager.helper();
            const bool atLimit = failedCounts.at(i) > 0;
            manager.nextPipeline();
            QCOMPARE(manager.currentIndex(), indexes.at(i));
            QCOMPARE(failed.count(), failedCounts.at(i));
            QCOMPARE(manager.failureCount(), atLimit ? maximum : i + 1);
            if (atLimit)
                QCOMPARE(manager.helper(), before); // the last pipeline stays in place
            if (endpointCount > 0) {
                QTRY_VERIFY_WITH_TIMEOUT(manager.helper(), 3000);
                QVERIFY(element(manager, "udpvideo"));
            }
        }
    }

    void failoverWithoutApplication()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        for (int i = 0; i < 3; ++i)
            manager.nextPipeline();
        QCOMPARE(failed.count(), 0);
        QCOMPARE(manager.failureCount(), 3);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("m_app is not yet set, cannot retrieve max count")), 3);
    }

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

    // A stopped pipeline's bus loses its watch, and its late messages fail nothing over.
    void stoppedPipelineBus()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        manager.startPipeline();
        const GstElementPtr oldSource = element(manager, "udpvideo");
        const GstBusPtr oldBus(gst_element_get_bus(manager.helper()->pipeline()));
        manager.restartPipeline();
        QVERIFY(manager.helper());

        QSignalSpy failovers(&manager, &PipelineManager::failover);
        const GstMessagePtr timeout(gst_message_new_element(GST_OBJECT(oldSource.get()),
                                                            gst_structure_new_empty("GstUDPSrcTimeout")));
        QCOMPARE(PipelineManager::busCallback(oldBus.get(), timeout.get(), &manager), FALSE);
        QCOMPARE(failovers.count(), 0);

        // The old bus takes a new watch only once the manager's is gone.
        const guint watch = gst_bus_add_watch(oldBus.get(), [](GstBus *, GstMessage *, gpointer) -> gboolean { return TRUE; },
                                              nullptr);
        QVERIFY(watch != 0);
        gst_bus_remove_watch(oldBus.get());
    }

    // The window's video element gets each new pipeline and forgets one that is stopped.
    void videoElementHandOver()
    {
        QObject window;
        VideoElement *videoElement = addVideoElement(window);

        PipelineManager manager(app(), nullptr, {});
        addEndpoints(manager, 2);
        manager.qmlObjectCreated(&window, QUrl(QStringLiteral("qrc:/main.qml")));
        QVERIFY(manager.helper());
        QCOMPARE(videoElement->currentPipeline(), manager.helper()->pipeline());

        manager.nextPipeline();
        QCOMPARE(videoElement->currentPipeline(), manager.helper()->pipeline());
        QCOMPARE(manager.currentIndex(), 1);

        manager.stopPipeline();
        QCOMPARE(videoElement->currentPipeline(), static_cast<GstElement *>(nullptr));
    }

    // Each pipeline plays as soon as it is built, with its video sink held back until the window's
    // video element lets it join; a pipeline built while the element exists shows at once.
    void playsBeforeTheWindow()
    {
        qputenv("ORVEX_PIPELINE", "videotestsrc is-live=true ! fakesink name=glsink "
                                  "audiotestsrc is-live=true name=udpvideo ! volume name=volume ! fakesink sync=true");
        PipelineManager manager(nullptr, nullptr, {});
        // pictureShown comes from a streaming thread: counted here on the GUI thread, queued.
        int shown = 0;
        QObject counter;
        connect(&manager, &PipelineManager::pictureShown, &counter, [&shown] { ++shown; }, Qt::QueuedConnection);
        addEndpoints(manager, 2);
        manager.restartPipeline();
        GstState state = GST_STATE_NULL;
        QCOMPARE(gst_element_get_state(manager.helper()->pipeline(), &state, nullptr, 20 * GST_SECOND),
                 GST_STATE_CHANGE_SUCCESS);
        QCOMPARE(state, GST_STATE_PLAYING);
        QCOMPARE(GST_STATE(element(manager, "glsink").get()), GST_STATE_NULL);
        QCoreApplication::processEvents();
        QCOMPARE(shown, 0);

        QObject window;
        addVideoElement(window);
        manager.qmlObjectCreated(&window, QUrl());
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 20000);
        manager.nextPipeline();
        QTRY_COMPARE_WITH_TIMEOUT(shown, 2, 20000);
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

    // A pipeline that shows a picture hides the status line and resets the failure count, so that
    // a drop that recovered brings the user no closer to the failure limit.
    void pictureResetsFailures()
    {
        const QByteArray picture = "videotestsrc is-live=true ! fakesink name=glsink "
                                   "audiotestsrc name=udpvideo ! volume name=volume ! fakesink";
        app()->m_maximumFailureCount = 1;
        QObject window;
        addVideoElement(window);
        PipelineManager manager(app(), nullptr, {});
        QSignalSpy failed(&manager, &PipelineManager::onFailed);
        QSignalSpy status(&manager, &PipelineManager::statusChanged);
        addEndpoints(manager, 2);
        qputenv("ORVEX_PIPELINE", "fakesrc ! fakesink name=glsink num-buffers=0 "
                                  "audiotestsrc name=udpvideo ! volume name=volume ! fakesink");
        manager.qmlObjectCreated(&window, QUrl());
        QCOMPARE(manager.statusText(), QStringLiteral("Connecting to 239.1.1.1:5004\u2026"));

        qputenv("ORVEX_PIPELINE", picture);
        manager.nextPipeline();
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(status.last().first().toString(),
                 QStringLiteral("No signal from 239.1.1.1:5004 \u2014 trying 239.1.1.2:5004 (2 of 2)"));
        QTRY_COMPARE(manager.failureCount(), 0);
        QCOMPARE(manager.statusText(), QString());

        manager.nextPipeline(); // within the limit again: a failover, not the failure page
        QCOMPARE(failed.count(), 0);
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(manager.currentIndex(), 0);
    }

    // A pipeline that cannot be built or cannot go to PLAYING is a failure of its endpoint; a
    // single endpoint is tried again once its timeout has passed since it started.
    void failuresOfOneEndpoint_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("status");
        QTest::addRow("cannot be built") << QByteArray("nosuchelement") << "Cannot receive 239.1.1.1:5004: its pipeline cannot be built";
        QTest::addRow("cannot play") << QByteArray("fakesrc ! fakesink state-error=null-to-ready "
                                                   "audiotestsrc name=udpvideo ! volume name=volume ! fakesink")
                                     << "Cannot receive 239.1.1.1:5004: the stream cannot be started";
    }
    void failuresOfOneEndpoint()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, status);
        qputenv("ORVEX_PIPELINE", description);
        qputenv("ORVEX_PASSTHROUGH_TIMEOUT_MS", "1000");
        QObject window;
        addVideoElement(window);
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.qmlObjectCreated(&window, QUrl());
        QVERIFY(manager.pipelineId() != 0);
        const QString built = QStringLiteral("Creating passthrough pipeline");
        QCOMPARE(CapturedMessages::count(QtDebugMsg, built), 1);

        QCoreApplication::processEvents();
        QCOMPARE(manager.failureCount(), 1);
        QCOMPARE(manager.statusText(), status);
        QVERIFY(!manager.helper()); // waiting for the endpoint's timeout
        QTRY_COMPARE_WITH_TIMEOUT(CapturedMessages::count(QtDebugMsg, built), 2, 3000);
        QCOMPARE(manager.currentIndex(), 0);
        QCOMPARE(manager.statusText(), status); // kept until a picture shows
    }

    void usableEndpoints_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("usable");

        QTest::addRow("IPv4 group") << "rtp" << "239.1.1.1" << 5004 << true;
        QTest::addRow("IPv6 group") << "passthrough" << "ff15::1" << 5004 << true;
        QTest::addRow("DNS name") << "fec" << "streams-1.example.com" << 5000 << true;
        QTest::addRow("highest port") << "rtp" << "239.1.1.1" << 65535 << true;
        QTest::addRow("highest FEC port") << "fec" << "239.1.1.1" << 65532 << true;
        QTest::addRow("FEC port above 65532") << "fec" << "239.1.1.1" << 65533 << false;
        QTest::addRow("port 0") << "rtp" << "239.1.1.1" << 0 << false;
        QTest::addRow("port above 65535") << "rtp" << "239.1.1.1" << 65536 << false;
        QTest::addRow("no port") << "fec" << "239.1.1.1" << -1 << false;
        QTest::addRow("empty host") << "rtp" << "" << 5004 << false;
        QTest::addRow("quote") << "rtp" << "239.1.1.1\" ! fakesink" << 5004 << false;
        QTest::addRow("blank and bang") << "rtp" << "a ! b" << 5004 << false;
        QTest::addRow("property list") << "rtp" << "a,b=c" << 5004 << false;
        QTest::addRow("final line feed") << "rtp" << "p\n" << 5004 << false;
        QTest::addRow("IPv6 with a final line feed") << "rtp" << "ff15::1\n" << 5004 << false;
        QTest::addRow("colons that are no IPv6") << "rtp" << "a:b" << 5004 << false;
        QTest::addRow("non-ASCII letters") << "rtp" << QString::fromUtf8("b\xc3\xbc" "cher.example") << 5004 << false;
    }
    void usableEndpoints()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, usable);

        PipelineManager manager(nullptr, nullptr, {});
        manager.addHostPortSettings(host, port, 5.0, protocol);
        QCOMPARE(manager.endpoints().size(), usable ? 1 : 0);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Refusing stream endpoint")), usable ? 0 : 1);
    }

    // A later launch announces every endpoint again and names its own first.
    void secondLaunch()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        for (int launch = 0; launch < 50; ++launch) {
            addEndpoints(manager, 2);
            manager.addHostPortSettings(QStringLiteral("239.1.1.2"), 5004, 2.0, QStringLiteral("rtp"));
        }
        QCOMPARE(manager.endpoints().size(), 2);
        QCOMPARE(manager.endpoints().at(1).timeoutSeconds, 2.0);
        manager.addHostPortSettings(QStringLiteral("239.1.1.2"), 5004, 5.0, QStringLiteral("fec"));
        QCOMPARE(manager.endpoints().size(), 3); // another protocol is another endpoint

        manager.selectEndpoint(QStringLiteral("239.1.1.2"), 5004, QStringLiteral("rtp"));
        QCOMPARE(manager.currentIndex(), 1);
        manager.restartPipeline();
        QCOMPARE(manager.statusText(), QStringLiteral("Connecting to 239.1.1.2:5004\u2026"));
        manager.selectEndpoint(QStringLiteral("239.9.9.9"), 5004, QStringLiteral("rtp"));
        QCOMPARE(manager.currentIndex(), 1);
    }

    void traceModeBuildsNothing()
    {
        PipelineManager manager(nullptr, nullptr, {});
        manager.m_useTestPattern = true;
        addEndpoints(manager, 1);
        manager.enterTraceMode();
        manager.restartPipeline();
        manager.setTestPattern(QStringLiteral("ball"));
        manager.restartPipeline();
        QVERIFY(!manager.helper());
        QCOMPARE(manager.statusText(), QString());
    }

    void windowWithoutVideoElement()
    {
        QObject window;
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.qmlObjectCreated(&window, QUrl());
        QVERIFY(!manager.helper());
        QCOMPARE(CapturedMessages::count(QtCriticalMsg, QStringLiteral("PipelineManager::qmlObjectCreated: cannot find videoElement")),
                 1);
    }

    // With nothing to play the hand-over is retried once a second and picks up a later endpoint;
    // with the native player in use it is not retried.
    void handOverRetries_data()
    {
        QTest::addColumn<bool>("nativePlayer");
        QTest::addRow("stream player") << false;
        QTest::addRow("native player") << true;
    }
    void handOverRetries()
    {
        QFETCH(bool, nativePlayer);
        QObject window;
        window.setProperty("usingNativePlayer", nativePlayer);
        VideoElement *videoElement = addVideoElement(window);

        PipelineManager manager(nullptr, nullptr, {});
        manager.qmlObjectCreated(&window, QUrl());
        QVERIFY(!manager.helper());
        addEndpoints(manager, 1);
        QTest::qWait(1500);
        QCOMPARE(manager.helper() != nullptr, !nativePlayer);
        if (!nativePlayer)
            QCOMPARE(videoElement->currentPipeline(), manager.helper()->pipeline());
    }

    // What the window set last holds for every pipeline that follows, whether it was set before
    // the first one existed or while one played, and is in place before the pipeline is handed out.
    void userLevelsHoldForEveryPipeline()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 2);
        const auto levels = [&manager] {
            const GstElementPtr volume = element(manager, "volume");
            gboolean muted = FALSE;
            gdouble level = 0;
            g_object_get(volume.get(), "mute", &muted, "volume", &level, nullptr);
            return qMakePair(bool(muted), level);
        };

        manager.setVolume(25, QStringLiteral("25"));
        manager.startPipeline();
        QCOMPARE(levels(), qMakePair(false, 0.25));

        manager.mute();
        manager.setVolume(0, QStringLiteral("0"));
        QCOMPARE(levels(), qMakePair(true, 0.0));
        manager.nextPipeline();
        QCOMPARE(levels(), qMakePair(true, 0.0));

        manager.unmute();
        manager.setVolume(50, QStringLiteral("50"));
        manager.restartPipeline();
        QCOMPARE(levels(), qMakePair(false, 0.5));
    }

    // Before the window has said anything, a pipeline keeps the volume element's own level.
    void untouchedLevelsStayDefault()
    {
        PipelineManager manager(nullptr, nullptr, {});
        addEndpoints(manager, 1);
        manager.startPipeline();
        const GstElementPtr volume = element(manager, "volume");
        gboolean muted = TRUE;
        gdouble level = 0;
        g_object_get(volume.get(), "mute", &muted, "volume", &level, nullptr);
        QVERIFY(!muted);
        QCOMPARE(level, 1.0);
    }
};

ORVEX_APP_TEST_MAIN(TestPipelineManager)
#include "tst_pipelinemanager.moc"
