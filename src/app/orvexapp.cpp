/*
 * Turns launch URLs into launch state, and passes that state to the pipeline by signals and to the
 * window by QML values. A URL comes in directly, from a second copy's message or from the protocol
 * handler simulator, and each way ends in parseUrlQuery(QUrl). That method stores the values
 * first, then announces the endpoints, pushes to QML and asks for a pipeline restart last, so that
 * receivers of the restart find the new state in place. What is set before the window exists is
 * kept in members and shown again by qmlObjectCreated(). The test pattern and the simulators run
 * from timers on the same event loop.
 */
#include "app/orvexapp.h"

#include "config/launchurl.h"
#include "diagnostics/networkreport.h"
#include "logging/journalwriter.h"
#include "pipeline/audio/audiotrackchoice.h"
#include "pipeline/gst/bytecounter.h"

#include <QDebug>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int testPatternDelayMs = 2000;
constexpr int protocolHandlerDelayMs = 100;
constexpr int statisticsSimulatorSteps = 4;
constexpr int singleInstanceTimeoutMs = 1000;

// The launch URL inside a secondary instance's message: the program path comes first and may
// itself hold spaces, so take the first token after it that parses as a URL with a scheme and
// a query; without one, the token after the first space as before.
QByteArray launchUrlToken(const QList<QByteArray> &tokens)
{
    for (int i = 1; i < tokens.size(); ++i) {
        const QUrl candidate(QString::fromUtf8(tokens.at(i)), QUrl::TolerantMode);
        if (candidate.isValid() && !candidate.scheme().isEmpty() && candidate.hasQuery())
            return tokens.at(i);
    }
    // value() gives an empty array when there is no second token, where at() would assert.
    return tokens.value(1);
}
} // namespace

OrvexApp::OrvexApp(int &argc, char **argv)
    : LocalInstanceApplication(argc, argv, singleInstanceTimeoutMs, QString())
{
}

OrvexApp::~OrvexApp() = default;

void OrvexApp::parseUrlQuery(const QString &url)
{
    // The same tolerant mode as in launchUrlToken(), so a token accepted there is parsed the same
    // way here.
    parseUrlQuery(QUrl(url, QUrl::TolerantMode));
}

void OrvexApp::parseUrlQuery(const QUrl &url)
{
    // The present streams and timeout go in as a starting point, and the result replaces both
    // below. The callback takes the keys that are acted on by a signal or a switch rather than
    // stored in a member.
    const LaunchUrl launch = readLaunchUrl(url, m_streams, m_timeoutSeconds, [this](const QString &key, const QString &value) {
        if (key == QLatin1String("perfLog"))
            emit perfLogSignal();
        else if (key == QLatin1String("appLog"))
            emit appLogSignal();
        else if (key == QLatin1String("gstLog"))
            emit gstLogSignal(value);
        else if (key == QLatin1String("webinar_id"))
            emit webinarIdSignal(value);
        else if (key == QLatin1String("journal"))
            JournalWriter::instance().setEnabled(journalSwitchedOn(value));
        else if (key == QLatin1String("audioLanguage"))
            emit audioLanguageSignal(value);
        else if (key == QLatin1String("cc"))
            emit captionsSignal(value);
        else if (key == QLatin1String("timeShiftMinutes"))
            applyTimeShiftMinutes(value);
    });
    if (!launch.hasQuery)
        return;
    // The key service's URL goes to the key service alone: the window's properties are logged.
    for (const auto &item : launch.items) {
        if (item.first == QLatin1String("keyUrl"))
            continue;
        // cc=LANG shows the captions, in that language where the stream names its tracks' languages.
        const bool captionLanguage = item.first == QLatin1String("cc") && isLanguageCode(item.second);
        // insert() replaces, so the last of several items with one key wins, and keys from an
        // earlier launch that this one does not name keep their values.
        m_properties.insert(item.first, captionLanguage ? QStringLiteral("on") : item.second);
    }
    if (launch.keyUrl)
        emit keyServiceNamed(QUrl(*launch.keyUrl));
    m_streams = launch.streams.entries();
    m_timeoutSeconds = launch.timeoutSeconds;
    // From here on, an optional without a value leaves the member as the configuration or an
    // earlier launch set it.
    if (launch.nativePlayerSource)
        m_nativePlayerSource = *launch.nativePlayerSource;
    if (launch.trace)
        m_trace = *launch.trace;
    if (launch.failureMessageUrl)
        m_failureMessageUrl = *launch.failureMessageUrl;
    if (launch.maximumFailureCount)
        m_maximumFailureCount = *launch.maximumFailureCount;
    if (launch.latencyMs)
        m_fixedLatencyMs = *launch.latencyMs;
    if (launch.standby)
        m_standby = *launch.standby;
    // Three cases: not named leaves the environment as it is, named but empty removes the
    // variable, and a value sets it. It is done before the restart is signalled, so that a
    // pipeline built then can see it.
    if (launch.multicastInterface) {
        if (launch.multicastInterface->isEmpty())
            qunsetenv("ORVEX_MULTICAST_INTERFACE");
        else
            qputenv("ORVEX_MULTICAST_INTERFACE", launch.multicastInterface->toUtf8());
    }

    for (const Endpoint &endpoint : qAsConst(m_streams)) {
        const HostPortSettings stream = endpointSettings(endpoint);
        emit addHostPortSettings(stream.host, stream.port, stream.timeoutSeconds, stream.protocol, stream.url);
    }
    // Follows the loop above, so that the endpoint has been announced to receivers before it is
    // made current.
    if (launch.firstNamed) {
        const HostPortSettings first = endpointSettings(*launch.firstNamed);
        emit currentEndpointChosen(first.host, first.port, first.protocol, first.url);
    }

    pushQmlValues();

    qDebug() << "Restarting pipeline";
    emit restartPipeline();
}

void OrvexApp::onMessageReceived(quint32 instanceId, QByteArray message)
{
    Q_UNUSED(instanceId)
    qDebug() << "Message received:" << message.size() << "bytes";
    // Without a space there is only a program path and no launch URL, and the running copy carries
    // on undisturbed. Past this check the split yields at least two tokens.
    if (!message.contains(' '))
        return;
    const QList<QByteArray> tokens = message.split(' ');
    const QByteArray url = launchUrlToken(tokens);
    parseUrlQuery(QString::fromUtf8(url));
}

void OrvexApp::qmlObjectCreated(QObject *obj, QUrl objUrl)
{
    Q_UNUSED(objUrl)
    // Emitted on the render thread; connected before the first panel address can wait for it.
    if (auto *window = qobject_cast<QQuickWindow *>(obj))
        connect(window, &QQuickWindow::sceneGraphInitialized, this, &OrvexApp::showWaitingPanels,
                Qt::QueuedConnection);
    if (qEnvironmentVariableIsSet("ORVEX_PRINT_NETWORKING"))
        printNetworkInterfaces();
    // Set ahead of the calls below, which repeat to the new window what was kept while there was
    // none: the launch values, the status line and each track menu.
    m_qmlLoaded = true;
    pushQmlValues();
    showStatus(m_statusText, m_shownStatusText);
    for (auto menu = m_trackMenus.cbegin(); menu != m_trackMenus.cend(); ++menu)
        showTrackMenu(menu.key(), menu.value());
}

void OrvexApp::printNetworkInterfaces()
{
    logNetworkInterfaces();
}

void OrvexApp::openUserActionUrl()
{
    // Repeated failures may call this again and again; the flag lets the address open once, so a
    // page the user has closed does not come back.
    if (m_userActionShown)
        return;
    m_userActionShown = true;
    qDebug() << "Failure max tolerance reached, opening user action URL: " << m_failureMessageUrl;
    setQmlValue(QStringLiteral("qaUrl"), m_failureMessageUrl, true);
}

void OrvexApp::scheduleTestPattern(bool use)
{
    qDebug() << "Use test pattern: " << use;
    if (!use)
        return;
    qDebug() << "Establishing timer for test pattern";
    // Returns at once. With this object as the timer's context, the call is dropped if the object
    // is gone by then.
    QTimer::singleShot(testPatternDelayMs, this, &OrvexApp::runTestPattern);
}

void OrvexApp::runTestPattern()
{
    qDebug() << "Running the test pattern";
    // The pattern is announced before the restart, so that the restarted pipeline can use it.
    emit setTestPattern(QStringLiteral("ball"));
    emit restartPipeline();
}

void OrvexApp::startProtocolHandlerSimulator(const QString &url)
{
    if (url.isEmpty())
        return;
    qDebug() << "Using protocol handler simulator";
    m_simulatedUrl = url;
    // The lambda reads the member, not the argument: a second call within the delay makes both
    // timers parse the later URL.
    QTimer::singleShot(protocolHandlerDelayMs, this, [this] {
        parseUrlQuery(m_simulatedUrl);
        emit restartPipeline();
    });
}

void OrvexApp::startStatisticsSimulator(bool on, int stepMs)
{
    qDebug() << "Seeing about simulating stats: " << on;
    if (!on)
        return;
    // All timers start now with staggered delays rather than one after another: at the default
    // 4000 ms they fire after 4, 8, 12 and 16 seconds.
    for (int step = 1; step <= statisticsSimulatorSteps; ++step) {
        // Parented to the application object so the timers go with it; each fires once.
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        // step and timer are captured by value because the loop has ended when this runs. The
        // timer is removed with deleteLater(), since deleting it inside its own timeout signal
        // would destroy the sender while it is still emitting.
        connect(timer, &QTimer::timeout, this, [this, step, timer] {
            qDebug() << "Simulating statistics, iteration: " << step << " of 4";
            onStatistics(simulatedStatistics());
            timer->deleteLater();
        }, Qt::DirectConnection);
        timer->start(step * stepMs);
    }
}

void OrvexApp::applyTimeShiftMinutes(const QString &value)
{
    // Tests whether a number was read, not whether it is nonzero, so 0 is passed on and turns the
    // store off.
    if (const std::optional<double> minutes = readTimeShiftMinutes(value))
        emit timeShiftSignal(*minutes);
    else
        qWarning() << "Ignoring timeShiftMinutes" << value << "- a number of minutes from 0 to 600 was expected";
}
