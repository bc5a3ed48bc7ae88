// Orvex: a viewer for live video delivered by IP multicast. main wires the process-wide objects
// together and takes one of five roads: check the endpoints' readiness, hand the launch to the
// running copy, warn about a remote session, trace packets, or play.
#include "app/glibmainloop.h"
#include "app/mediacontrols.h"
#include "app/orvexapp.h"
#include "app/readinesscheck.h"
#include "app/startup.h"
#include "platform/separateanswer.h"
#include "config/iniconfig.h"
#include "config/launchurl.h"
#include "diagnostics/diagnosticsreporter.h"
#include "diagnostics/networksilenceexplainer.h"
#include "logging/applogger.h"
#include "logging/journalwriter.h"
#include "logging/jsonlogger.h"
#include "logging/logwriters.h"
#include "logging/messagehandler.h"
#include "pipeline/pipelinemanager.h"
#include "pipeline/srtp/srtpkeyring.h"
#include "platform/platform.h"
#include "platform/systemjournal.h"
#include "ui/boundeddownloads.h"
#include "ui/keyservice.h"
#include "ui/resourceimages.h"
#include "ui/translation.h"
#include "ui/qmltypes.h"

#include <QDebug>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTextStream>
#include <algorithm>
#include <glib.h>
#include <memory>

namespace {
constexpr int secondaryMessageTimeoutMs = 100;

// Shows the warning page and blocks in the event loop until the application quits. No
// PipelineManager exists on this road, so nothing reachable from the page may count on one.
void runRemoteSessionWarning(OrvexApp &app)
{
    qDebug() << "Orvex Multicast App cannot run under remote sessions";
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->load(QUrl(QStringLiteral("qrc:/remote_warning.qml")));
    app.m_engine = engine.get();
    OrvexApp::exec();
    // m_engine only borrows the engine. It is cleared while the engine still exists, because the
    // unique_ptr destroys it on return.
    app.m_engine = nullptr;
}

void runMainWindow(OrvexApp &app, PipelineManager *manager, DiagnosticsReporter *reporter)
{
    qDebug() << "Instantiate QQmlApplicationEngine";
    QQmlApplicationEngine engine;
    loadResourceImagesWithoutPlugins(&engine);
    boundWindowDownloads(&engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, manager,
                     &PipelineManager::qmlObjectCreated, Qt::QueuedConnection);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, &OrvexApp::qmlObjectCreated,
                     Qt::QueuedConnection);

    const QUrl mainUrl(QStringLiteral("qrc:/main.qml"));
    qDebug() << "Load root qml file from " << mainUrl;
    engine.load(mainUrl);
    app.m_engine = &engine;

    if (engine.rootObjects().isEmpty()) {
        qCritical() << "The main window could not be loaded; nothing to show";
    } else {
        QObject *root = engine.rootObjects().first();
        QObject::connect(root, SIGNAL(mute()), manager, SLOT(mute()));
        QObject::connect(root, SIGNAL(unmute()), manager, SLOT(unmute()));
        QObject::connect(root, SIGNAL(copyDiagnostics()), reporter, SLOT(copyReport()));
        QObject::connect(root, SIGNAL(unicastPlaying()), manager, SLOT(unicastPlaying()));
        QObject::connect(root, SIGNAL(unicastFailed(QString)), manager, SLOT(unicastFailed(QString)));
        if (QObject *audioMenu = root->findChild<QObject *>(QStringLiteral("audioLanguageMenu")))
            QObject::connect(audioMenu, SIGNAL(chosen(int)), manager->audioLanguage(), SLOT(choose(int)));
        if (QObject *captionsMenu = root->findChild<QObject *>(QStringLiteral("captionsMenu")))
            QObject::connect(captionsMenu, SIGNAL(chosen(int)), manager->captionChoice(), SLOT(choose(int)));
        for (const char *name : {"playerKeys", "timeShiftControl"}) {
            if (QObject *control = root->findChild<QObject *>(QLatin1String(name))) {
                QObject::connect(control, SIGNAL(pauseToggled()), manager->timeShift(), SLOT(togglePause()));
                QObject::connect(control, SIGNAL(liveRequested()), manager->timeShift(), SLOT(goLive()));
            }
        }
        if (QObject *keys = root->findChild<QObject *>(QStringLiteral("playerKeys")))
            QObject::connect(keys, SIGNAL(timeShiftStepped(int)), manager->timeShift(), SLOT(step(int)));
        OrvexApp::exec();
    }

    // The window and its video item go with the engine: stop the pipeline that draws into them first.
    manager->stopPipeline();
    app.m_engine = nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    // The readiness check is a road of its own: no window, no running copy asked, no pipeline.
    if (isReadinessCheck(argc, argv))
        return runReadinessCheck(argc, argv);

    // "--help" and "--version" are answered before anything starts: no window, no running copy asked.
    const QString reply = commandLineReply(argc, argv);
    if (!reply.isNull()) {
        QTextStream(stdout) << reply;
        return 0;
    }

    // Before any other thread starts: the probe's process is forked from this one.
    const std::unique_ptr<Platform::SeparateAnswer> rendererProbe = startDisplayRendererProbe(argc, argv);

    Q_INIT_RESOURCE(qml);

    qInstallMessageHandler(messageHandler);
    qDebug() << "Setup logging handler";
    Platform::ignoreBrokenPipes();
    Platform::keepNewFilesPrivate();
    Platform::tuneAllocatorForLongRuns();

    exportGstRegistryPath();

    GlibMainLoopThread mainLoop;

    qDebug() << "Setting up QCoreApplication";
    QCoreApplication::setOrganizationName(QStringLiteral("Orvex"));
    // The desktop matches the window to its entry and icon by this name: the Wayland app id, and
    // the application id properties on X11 (whose WM_CLASS stays "orvex", the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvex.Orvex"));
    // The name the sound server gives the process: the window's media player's stream, which the
    // pipelines' own stream properties do not reach, shows in a volume mixer as "Orvex".
    g_set_application_name("Orvex");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // Qt's own event dispatcher on the GUI thread: GLib sources run only where their owners put
    // them (the bus watches on the main-loop thread's context).
    qputenv("QT_NO_GLIB", "1");
    limitImageAtlasSize();
    limitSoftwareRasterizerThreads();
    leaveOutDepthAndStencilBuffers();

    qDebug() << "Instantiate OrvexApp";
    OrvexApp app(argc, argv);
    qDebug() << "Started orvex app";
    installTranslation(&app);
    Platform::quitOnTerminationRequest();

    QObject::connect(&app, &OrvexApp::receivedMessage, &app, &OrvexApp::onMessageReceived);

    // Process-wide like the log writers: the record lives until the process ends.
    static IniSettings *const config = loadConfiguration(app.m_properties);
    qDebug() << "Setup loggers";

    if (app.isSecondary()) {
        qDebug() << "Secondary app is open, sending message";
        const QByteArray message = secondaryInstanceMessage(OrvexApp::arguments());
        qDebug() << "Message:" << message.size() << "bytes";
        app.sendMessage(message, secondaryMessageTimeoutMs);
        OrvexApp::exit(0);
        mainLoop.quitAndJoin();
        return 0;
    }

    const bool remote = Platform::isRemoteSession();
    qDebug() << "Running in remote session: " << remote;
    if (remote && !(config && config->ignoreRemoteSessionDetection)) {
        runRemoteSessionWarning(app);
        mainLoop.quitAndJoin();
        return 0;
    }

    qDebug() << "Creating pipeline manager";
    auto *manager = new PipelineManager(&app, jsonLogger(), {});
    manager->setBusWatchContext(mainLoop.context());
    // Lives as long as the manager that asks it: neither is deleted.
    auto *silenceExplainer = new NetworkSilenceExplainer;
    manager->setSilenceExplainer(silenceExplainer);
    // The window's volume line reaches the manager queued to its thread: Qt sends every message
    // written while a handler runs on the same thread straight to stderr, so the manager's own
    // messages would miss the log.
    setMessageHandlerVolumeReceiver([manager](float level, const QString &text) {
        QMetaObject::invokeMethod(
            manager, [manager, level, text] { manager->setVolume(level, text); }, Qt::QueuedConnection);
    });

    QObject::connect(&app, &OrvexApp::addHostPortSettings, manager, &PipelineManager::addHostPortSettings);
    QObject::connect(&app, &OrvexApp::restartPipeline, manager, &PipelineManager::restartPipeline,
                     Qt::QueuedConnection);
    QObject::connect(&app, &OrvexApp::webinarIdSignal, manager, &PipelineManager::webinarID);
    QObject::connect(&app, &OrvexApp::webinarIdSignal, &app,
                     [](const QString &webinarId) { JournalWriter::instance().setWebinarId(webinarId); });
    QObject::connect(&app, &OrvexApp::audioLanguageSignal, manager->audioLanguage(), &AudioLanguage::setLaunchLanguage);
    QObject::connect(&app, &OrvexApp::captionsSignal, manager->captionChoice(), &CaptionChoice::setLaunchLanguage);
    QObject::connect(manager->audioLanguage(), &AudioLanguage::tracksChanged, &app,
                     [&app](const QStringList &languages, int current) {
                         app.showTrackMenu(QStringLiteral("audioLanguageMenu"),
                                           {{QStringLiteral("languages"), languages}, {QStringLiteral("current"), current}});
                     });
    QObject::connect(manager->captionChoice(), &CaptionChoice::tracksChanged, &app,
                     [&app](const QStringList &keys, const QStringList &languages, int current) {
                         app.showTrackMenu(QStringLiteral("captionsMenu"), {{QStringLiteral("keys"), keys},
                                                                            {QStringLiteral("languages"), languages},
                                                                            {QStringLiteral("current"), current}});
                     });
    QObject::connect(&app, &OrvexApp::timeShiftSignal, manager->timeShift(), &TimeShift::setWindowMinutes);
    if (config && !config->timeShiftMinutes.isEmpty())
        app.applyTimeShiftMinutes(config->timeShiftMinutes);
    QObject::connect(manager->timeShift(), &TimeShift::stateChanged, &app,
                     [&app](bool live, bool paused, const UserText &behind) {
                         app.showTrackMenu(QStringLiteral("timeShiftControl"), {{QStringLiteral("live"), live},
                                                                                {QStringLiteral("paused"), paused},
                                                                                {QStringLiteral("behind"), behind.shown()}});
                     });
    QObject::connect(&app, &OrvexApp::perfLogSignal, jsonLogger(), &JsonLogger::open);
    QObject::connect(&app, &OrvexApp::appLogSignal, appLogger(), &AppLogger::start);
    QObject::connect(&app, &OrvexApp::setTestPattern, manager, &PipelineManager::setTestPattern);
    QObject::connect(&app, &OrvexApp::currentEndpointChosen, manager, &PipelineManager::selectEndpoint);
    // Keys only in memory: the key service hands them to the keyring, which the decoders ask.
    KeyService keyService(&srtpKeyring());
    QObject::connect(&app, &OrvexApp::keyServiceNamed, &keyService, &KeyService::start);
    if (config && !config->keyUrl.isEmpty())
        keyService.start(QUrl(config->keyUrl));

    // The launch URL's standby item, where it has one, comes after the file's.
    if (config)
        app.m_standby = config->standby == QLatin1String("on");
    if (argc > 1)
        app.parseUrlQuery(QString::fromLocal8Bit(argv[1]));
    Platform::replaceShownArguments(argc, argv, shownArguments(argc, argv));
    // Before the launch's pipeline is built (its restart request waits in the queue).
    const QList<Endpoint> &endpoints = manager->endpoints();
    chooseVideoOutputForDisplay(!app.m_nativePlayerSource.isEmpty()
                                || std::any_of(endpoints.cbegin(), endpoints.cend(),
                                               [](const Endpoint &endpoint) { return isUnicastEndpoint(endpoint); }),
                                *rendererProbe);

    const StartupSettings &startup = startupSettings();
    app.scheduleTestPattern(startup.useTestPattern);
    app.startProtocolHandlerSimulator(startup.simulateProtocolHandler);
    app.startStatisticsSimulator(startup.simulateStats);

    if (config && !config->trace.isEmpty())
        app.m_trace = config->trace;
    if (!app.m_trace.isEmpty()) {
        qDebug() << "Trace is: " << app.m_trace;
        manager->enterTraceMode();
        app.runTraceMode();
    } else {
        manager->m_useTestPattern = startup.useTestPattern;
        QObject::connect(manager, &PipelineManager::statusChanged, &app, &OrvexApp::showStatus);
        QObject::connect(manager, &PipelineManager::captionsChanged, &app, &OrvexApp::showCaptions);
        QObject::connect(manager, &PipelineManager::unicastChanged, &app, &OrvexApp::showUnicast);
        // A document that lists other streams rebuilds the pipeline, which may now be encrypted or not.
        QObject::connect(&srtpKeyring(), &SrtpKeyring::listingChanged, manager, &PipelineManager::restartPipeline);
        // The launch's restart request waits in the queue: run it now, so that the stream is
        // received and decoded while the window loads (the load holds this thread for about a second).
        QCoreApplication::sendPostedEvents(manager, QEvent::MetaCall);
        qDebug() << "Register VideoElement type with qml system.";
        registerWindowTypes();
        DiagnosticsReporter reporter(manager, silenceExplainer);
        MediaControls mediaControls({[manager](bool paused) { manager->setPaused(paused); },
                                     [&app](double level) { app.setWindowVolume(level); },
                                     [] { QCoreApplication::quit(); }});
        mediaControls.setTitle(app.m_properties.value(QStringLiteral("webinar_id")));
        QObject::connect(&app, &OrvexApp::webinarIdSignal, &mediaControls, &MediaControls::setTitle);
        QObject::connect(manager, &PipelineManager::volumeChanged, &mediaControls, &MediaControls::volumeChanged);
        QObject::connect(manager->timeShift(), &TimeShift::stateChanged, &mediaControls,
                         [&mediaControls](bool, bool paused) { mediaControls.setPaused(paused); });
        mediaControls.publish();
        runMainWindow(app, manager, &reporter);
    }

    mainLoop.quitAndJoin();
    return 0;
}
