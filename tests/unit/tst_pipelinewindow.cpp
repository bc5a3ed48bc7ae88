// The pipeline manager and the window on real, tiny pipelines: the hand-over to the video element
// and its retries, and the window's mute and volume for every pipeline.
#include "pipelinemanagerfixture.h"

class TestPipelineWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { startManagerTests(); }
    void init() { startManagerTest(); }
    void cleanup() { CapturedMessages::stop(); }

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

ORVEX_APP_TEST_MAIN(TestPipelineWindow)
#include "tst_pipelinewindow.moc"
