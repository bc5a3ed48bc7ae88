#include "pipeline/pipelinemanager.h"

#include "app/gstenvironment.h"
#include "app/orvexapp.h"
#include "pipeline/gstowners.h"
#include "pipeline/passthroughhelper.h"
#include "pipeline/testpatternhelper.h"
#include "pipeline/ulpfechelper.h"
#include "ui/videoelement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <cstdlib>
#include <limits>

namespace {
constexpr int qmlRetryLimit = 20;
constexpr int qmlRetryDelayMs = 1000;
constexpr int highestPort = 65535;
constexpr quint64 nanosecondsPerSecond = 1000000000ULL;
constexpr qint64 nanosecondsPerMillisecond = 1000000;
constexpr float volumeDivisor = 100.0f;
const char *const defaultPassthroughTimeout = "5000000000";

// Whole seconds of a timeout, truncated toward zero; 0 for anything negative or not a number,
// and small enough that the nanoseconds fit in 64 bits.
quint64 wholeSeconds(double timeoutSeconds)
{
    constexpr quint64 largest = std::numeric_limits<quint64>::max() / nanosecondsPerSecond;
    if (!(timeoutSeconds >= 0.0))
        return 0;
    return timeoutSeconds >= double(largest) ? largest : static_cast<quint64>(timeoutSeconds);
}

// The udpsrc timeout of a passthrough pipeline in nanoseconds, as decimal text.
QString passthroughTimeout()
{
    if (!qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS")) {
        const QString timeout = QString::fromLatin1(defaultPassthroughTimeout);
        qDebug() << "Using default passthrough timeout: " << timeout;
        return timeout;
    }
    const qint64 milliseconds = std::atoi(qgetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS").constData());
    const QString timeout = QString::number(milliseconds * nanosecondsPerMillisecond);
    qDebug() << "Using environment passthrough timeout (in nanoseconds): " << timeout;
    return timeout;
}

// The source's name as the bus messages report it.
const char *sourceName(GstMessage *message)
{
    GstObject *source = GST_MESSAGE_SRC(message);
    return source && GST_OBJECT_NAME(source) ? GST_OBJECT_NAME(source) : "(NULL)";
}

// An error or warning message taken apart.
struct Report {
    GErrorPtr error;
    GCharPtr debug;
    GCharPtr path;
};

Report readReport(GstMessage *message, void (*parse)(GstMessage *, GError **, gchar **))
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    parse(message, &error, &debug);
    GstObject *source = GST_MESSAGE_SRC(message);
    return Report{GErrorPtr(error), GCharPtr(debug), GCharPtr(source ? gst_object_get_path_string(source) : nullptr)};
}

const char *errorText(const Report &report)
{
    return report.error ? report.error->message : "";
}

void logDebugInfo(const Report &report)
{
    if (report.debug)
        qCritical() << "Additional debug info: " << report.debug.get();
}
} // namespace

// The watch on a pipeline's bus, removed again when the pipeline goes. Created and destroyed on
// the GUI thread with m_busWatchMutex held. Every helper's pipeline is a GstPipeline, so it has a bus.
struct PipelineManager::BusWatch {
    BusWatch(GstElement *watchedPipeline, PipelineManager *manager, GMainContext *context)
        : pipeline(watchedPipeline), bus(gst_element_get_bus(watchedPipeline)), source(gst_bus_create_watch(bus.get()))
    {
        g_source_set_callback(source, G_SOURCE_FUNC(&PipelineManager::busCallback), manager, nullptr);
        g_source_attach(source, context);
    }
    ~BusWatch()
    {
        g_source_destroy(source);
        g_source_unref(source);
    }
    BusWatch(const BusWatch &) = delete;
    BusWatch &operator=(const BusWatch &) = delete;

    GstElement *const pipeline; // owned by the helper, which outlives the watch
    const GstBusPtr bus;
    GSource *const source;
};

PipelineManager::PipelineManager(OrvexApp *app, JsonLogger *jsonLogger, const QList<HostPortSettings> &endpoints)
    : m_jsonLogger(jsonLogger), m_endpoints(endpoints), m_app(app), m_currentIndex(endpoints.isEmpty() ? -1 : 0)
{
    // busCallback emits failover on the GLib thread; the failover step runs here.
    connect(this, &PipelineManager::failover, this, &PipelineManager::nextPipeline, Qt::QueuedConnection);
    if (!gstEnvironmentSetupDisabled())
        GstEnvironment(QCoreApplication::applicationDirPath()).setupGstEnvironment();
    gst_init(nullptr, nullptr);
}

// Only once no GLib loop serves this manager's watch any more; main never deletes the manager.
PipelineManager::~PipelineManager()
{
    qDebug() << "Destroying the pipeline within the destructor";
    stopPipeline();
}

void PipelineManager::addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol)
{
    qDebug() << "PipelineManager::addHostPortSettings " << host << " : " << port << " " << timeoutSeconds;
    m_endpoints.append(HostPortSettings{host, port, timeoutSeconds, protocol});
    if (m_currentIndex < 0)
        m_currentIndex = 0;
}

void PipelineManager::webinarID(QString wid)
{
    m_webinarId = wid;
}

void PipelineManager::setTestPattern(QString pattern)
{
    m_testPattern = pattern;
    m_useTestPattern = true;
}

bool PipelineManager::hasUlpFecParametersAt(int index)
{
    qDebug() << "Checking for ulp fec parameters at: " << index << ", size " << m_endpoints.size();
    bool usable = false;
    if (index >= 0 && index < m_endpoints.size()) {
        const HostPortSettings &endpoint = m_endpoints.at(index);
        qDebug() << "Got values: " << endpoint.host << " : " << endpoint.port;
        // A port above the highest UDP port counts as missing.
        usable = !endpoint.host.isEmpty() && endpoint.port >= 0 && endpoint.port <= highestPort;
    }
    qDebug() << "Has ulp fec at:" << usable;
    return usable;
}

PipelineHelper *PipelineManager::createPipelineHelper()
{
    std::unique_ptr<PipelineHelper> helper;
    if (hasUlpFecParametersAt(m_currentIndex)) {
        const HostPortSettings &endpoint = m_endpoints.at(m_currentIndex);
        if (endpoint.protocol == QLatin1String("fec")) {
            const quint64 seconds = wholeSeconds(endpoint.timeoutSeconds);
            qDebug() << "Creating ULP FEC pipeline" << endpoint.host << ":" << endpoint.port << " timeout " << seconds;
            helper = std::make_unique<UlpFecHelper>(endpoint.host, endpoint.port, seconds * nanosecondsPerSecond,
                                                    m_jsonLogger, m_webinarId, 0.0, 0.0);
        } else {
            const QString timeout = passthroughTimeout();
            qDebug() << "Creating passthrough pipeline";
            helper = std::make_unique<PassthroughHelper>(endpoint.host, endpoint.port, timeout);
        }
        helper->setEndpointPlace(endpoint, m_currentIndex + 1, m_endpoints.size());
    } else if (m_useTestPattern) {
        helper = std::make_unique<TestPatternHelper>();
    } else {
        qDebug() << "No pipeline can be started";
        return nullptr;
    }

    watchBus(helper->pipeline());
    qDebug() << "Wiring update and onStatistics together";
    if (m_app)
        connect(helper.get(), &PipelineHelper::statistics, m_app, &OrvexApp::onStatistics);
    qDebug() << "Done with pump-priming onStatistics";
    return helper.release();
}

void PipelineManager::watchBus(GstElement *pipeline)
{
    if (!pipeline)
        return;
    qDebug() << "PipelineManager::createPipelineHelper(): Setting bus listener...";
    // Added under the lock, so busCallback never sees the new bus before the watch is current.
    QMutexLocker lock(&m_busWatchMutex);
    m_busWatch = std::make_unique<BusWatch>(pipeline, this, m_busWatchContext);
}

void PipelineManager::startPipeline()
{
    qDebug() << "PipelineManager:startPipeline() - starting...";
    if (!m_helper) {
        qDebug() << "PipelineManager::startPipeline() - create pipeline...";
        m_helper.reset(createPipelineHelper());
    }
    qDebug() << "PipelineManager::startPipeline() - finished.";
}

void PipelineManager::stopPipeline()
{
    if (!m_helper) {
        qDebug() << "PipelineManager::stopPipeline() - nothing to stop";
        return;
    }
    qDebug() << "PipelineManager::stopPipeline(): delete current helper";
    {
        // Once the watch is gone (and any running busCallback has let the lock go), nothing on
        // the GLib thread reaches this helper's pipeline.
        QMutexLocker lock(&m_busWatchMutex);
        m_busWatch.reset();
    }
    if (m_videoElement)
        m_videoElement->forgetPipeline(m_videoPipeline);
    m_videoPipeline = nullptr;
    m_helper.reset();
    qDebug() << "PipelineManager::stopPipeline(): done";
}

void PipelineManager::handPipelineToVideoElement()
{
    m_videoPipeline = m_helper->pipeline();
    m_videoElement->setPipeline(m_videoPipeline);
}

void PipelineManager::restartPipeline()
{
    qDebug() << "PipelineManager::restartPipeline() - stop pipeline...";
    stopPipeline();
    qDebug() << "PipelineManager::restartPipeline() - start pipeline...";
    startPipeline();
    if (m_qmlReady) {
        qDebug() << "QML is ready, attempting to setup pipeline inside QML";
        if (m_videoElement && m_helper)
            handPipelineToVideoElement();
        else
            qDebug() << "Error: video element is NULL or helper is NULL" << m_videoElement.data() << " "
                     << m_helper.get();
    } else {
        qDebug() << "QML is not ready, waiting on pipeline setup";
    }
    qDebug() << "PipelineManager::restartPipeline() - finished.";
}

void PipelineManager::nextPipeline()
{
    int maximum = 0;
    if (m_app)
        maximum = m_app->m_maximumFailureCount;
    else
        qDebug() << "m_app is not yet set, cannot retrieve max count";
    qDebug() << "nextPipeline() :: Max failures / failureCount: " << maximum << " / " << m_failureCount;
    if (maximum != 0 && m_failureCount >= maximum) {
        qDebug() << "Got limit of failures, notifying user";
        emit onFailed();
        return;
    }
    if (m_currentIndex >= 0 && ++m_currentIndex >= m_endpoints.size())
        m_currentIndex = 0;
    ++m_failureCount;
    restartPipeline();
}

void PipelineManager::qmlObjectCreated(QObject *obj, QUrl objUrl)
{
    m_qmlReady = true;
    qDebug() << "PipelineManager::qmlObjectCreated: " << objUrl << "/" << obj;
    m_videoElement = obj ? obj->findChild<VideoElement *>(QStringLiteral("videoel")) : nullptr;
    qDebug() << "Video element pointer is: " << m_videoElement.data();
    if (!m_videoElement) {
        qCritical() << "PipelineManager::qmlObjectCreated: cannot find videoElement";
        return;
    }

    qDebug() << "Call startPipeline()";
    startPipeline();
    qDebug() << "Call startPipeline() - finished.";
    if (m_app)
        connect(this, &PipelineManager::onFailed, m_app, &OrvexApp::openUserActionUrl, Qt::UniqueConnection);

    if (m_helper) {
        qDebug() << "Set pipeline in VideoElement";
        handPipelineToVideoElement();
        return;
    }
    const bool usingNativePlayer = obj->property("usingNativePlayer").toBool();
    qDebug() << "Using native player:" << usingNativePlayer;
    if (usingNativePlayer || m_qmlRetryCount >= qmlRetryLimit)
        return;
    qDebug() << "Pipeline is not ready, retrying in one second";
    QTimer::singleShot(qmlRetryDelayMs, this, [this, window = QPointer<QObject>(obj), objUrl] {
        ++m_qmlRetryCount;
        qmlObjectCreated(window, objUrl);
    });
}

void PipelineManager::mute()
{
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(true);
}

void PipelineManager::unmute()
{
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(false);
}

void PipelineManager::setVolume(float level, QString msg)
{
    if (!m_helper)
        return;
    qDebug() << "Setting volume inside PipelineManager " << level << "(" << msg << ")";
    m_helper->setVolume(level / volumeDivisor);
}

gboolean PipelineManager::busCallback(GstBus *bus, GstMessage *message, gpointer data)
{
    if (!bus || !message || !data)
        return FALSE;
    auto *manager = static_cast<PipelineManager *>(data);
    // Held while the message is served, so stopPipeline cannot take the pipeline away meanwhile.
    QMutexLocker lock(&manager->m_busWatchMutex);
    const BusWatch *watch = manager->m_busWatch.get();
    if (!watch || watch->bus.get() != bus)
        return FALSE; // the bus of a pipeline that has gone: its watch is removed or going

    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const Report report = readReport(message, gst_message_parse_error);
        qCritical() << "ERROR from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        break;
    }
    case GST_MESSAGE_WARNING: {
        const Report report = readReport(message, gst_message_parse_warning);
        qWarning() << "WARNING from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        break;
    }
    case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(watch->pipeline)) {
            GstState oldState = GST_STATE_VOID_PENDING;
            GstState newState = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
            qDebug() << "busCallback(): got STATE_CHANGED " << gst_element_state_get_name(oldState) << "-"
                     << gst_element_state_get_name(newState) << " from " << sourceName(message);
        }
        break;
    case GST_MESSAGE_ELEMENT: {
        const char *name = sourceName(message);
        if (qstrcmp(name, "udpvideo") == 0 || qstrcmp(name, "udpaudio") == 0) {
            qDebug() << "busCallback() - element " << name << " timed out. Try failover...";
            emit manager->failover();
        }
        break;
    }
    default:
        break;
    }
    return TRUE;
}
