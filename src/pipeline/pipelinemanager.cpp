#include "pipeline/pipelinemanager.h"

#include "app/gstenvironment.h"
#include "app/orvexapp.h"
#include "config/streampaths.h"
#include "pipeline/gstowners.h"
#include "pipeline/passthroughhelper.h"
#include "pipeline/silenceexplainer.h"
#include "pipeline/testpatternhelper.h"
#include "pipeline/ulpfechelper.h"
#include "ui/videoelement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {
constexpr int qmlRetryLimit = 20;
constexpr int qmlRetryDelayMs = 1000;
constexpr quint64 nanosecondsPerSecond = 1000000000ULL;
constexpr qint64 nanosecondsPerMillisecond = 1000000;
constexpr qint64 shortestRetryMs = 1000;
constexpr qint64 longestRetryMs = 3600 * 1000;
constexpr int longestReason = 120;
constexpr float volumeDivisor = 100.0f;
const char *const defaultPassthroughTimeout = "5000000000";
// How far behind the stream a pipeline shows its frames once its sink has had to drop late ones:
// about what the stock demuxer and jitter buffer settings give.
constexpr GstClockTime lateFramesLatency = GST_SECOND;

// Whole seconds of a timeout, truncated toward zero; 0 for anything negative or not a number,
// and small enough that the nanoseconds fit in 64 bits.
quint64 wholeSeconds(double timeoutSeconds)
{
    constexpr quint64 largest = std::numeric_limits<quint64>::max() / nanosecondsPerSecond;
    if (!(timeoutSeconds >= 0.0))
        return 0;
    return timeoutSeconds >= double(largest) ? largest : static_cast<quint64>(timeoutSeconds);
}

// The udpsrc timeout of a passthrough pipeline in nanoseconds, from the environment when set.
qint64 passthroughTimeoutNs()
{
    if (!qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        return QByteArray(defaultPassthroughTimeout).toLongLong();
    return std::atoi(qgetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS").constData()) * nanosecondsPerMillisecond;
}

// The same as decimal text, as the passthrough helper takes it.
QString passthroughTimeout()
{
    const QString timeout = QString::number(passthroughTimeoutNs());
    if (qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        qDebug() << "Using environment passthrough timeout (in nanoseconds): " << timeout;
    else
        qDebug() << "Using default passthrough timeout: " << timeout;
    return timeout;
}

bool isFec(const HostPortSettings &endpoint)
{
    return endpoint.protocol == QLatin1String("fec");
}

// How long the endpoint's source waits for a packet before it times out (ms); endpoints that fail
// at once are started no more often than this, and at least a second apart.
qint64 retryIntervalMs(const HostPortSettings &endpoint)
{
    const qint64 timeoutMs = isFec(endpoint)
                                 ? qint64(qMin<quint64>(wholeSeconds(endpoint.timeoutSeconds), longestRetryMs / 1000)) * 1000
                                 : passthroughTimeoutNs() / nanosecondsPerMillisecond;
    return qBound(shortestRetryMs, timeoutMs, longestRetryMs);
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

// Whether a warning is a sink's "A lot of buffers are being dropped": frames reach it after their
// time, because this machine decodes too slowly for the pipeline's latency.
bool reportsLateFrames(const Report &report)
{
    return report.error && report.error->domain == GST_CORE_ERROR && report.error->code == GST_CORE_ERROR_CLOCK;
}

// GLib main-loop thread: lets every frame of the message's pipeline wait longer, once. The message
// holds its source, and so the pipeline; only the current one (`pipeline`) is changed.
void allowLateFrames(GstMessage *message, const void *pipeline)
{
    GstElementPtr top(GST_ELEMENT(gst_object_ref(GST_MESSAGE_SRC(message))));
    while (GstObject *parent = gst_object_get_parent(GST_OBJECT(top.get())))
        top.reset(GST_ELEMENT(parent));
    if (static_cast<const void *>(top.get()) != pipeline || !GST_IS_PIPELINE(top.get()))
        return;
    GstPipeline *current = GST_PIPELINE(top.get());
    const GstClockTime configured = gst_pipeline_get_latency(current);
    if (GST_CLOCK_TIME_IS_VALID(configured) && configured >= lateFramesLatency)
        return;
    qWarning() << "Frames arrive too late to be shown: showing them" << lateFramesLatency / GST_MSECOND
               << "ms behind the stream";
    gst_pipeline_set_latency(current, lateFramesLatency);
}

// What a person can read of an error: the element's own words on the last line of the debug
// text ("could not add membership: ..."), else the error's message; long ones cut short.
QString shortReason(const Report &report)
{
    const QString debug = QString::fromUtf8(report.debug.get()).trimmed();
    const int lineStart = debug.lastIndexOf(QLatin1Char('\n'));
    QString reason = lineStart >= 0 ? debug.mid(lineStart + 1).trimmed() : QString();
    if (reason.isEmpty())
        reason = QString::fromUtf8(errorText(report)).trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("the stream failed");
    if (reason.size() > longestReason)
        reason = reason.left(longestReason - 1) + QChar(0x2026);
    return reason;
}
} // namespace

// The watch on a pipeline's bus, removed again when the pipeline goes. Created and destroyed on
// the GUI thread with m_busWatchMutex held. Every helper's pipeline is a GstPipeline, so it has a bus.
struct PipelineManager::BusWatch {
    BusWatch(GstElement *watchedPipeline, quint64 watchedPipelineId, PipelineManager *manager, GMainContext *context)
        : pipeline(watchedPipeline),
          pipelineId(watchedPipelineId),
          bus(gst_element_get_bus(watchedPipeline)),
          source(gst_bus_create_watch(bus.get()))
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

    GstElement *const pipeline; // owned by the helper, which outlives the watch; only compared
    const quint64 pipelineId;
    const GstBusPtr bus;
    GSource *const source;
};

PipelineManager::PipelineManager(OrvexApp *app, JsonLogger *jsonLogger, const QList<HostPortSettings> &endpoints)
    : m_jsonLogger(jsonLogger), m_app(app)
{
    std::copy_if(endpoints.cbegin(), endpoints.cend(), std::back_inserter(m_endpoints),
                 [](const HostPortSettings &endpoint) { return isUsableEndpoint(endpoint); });
    m_currentIndex = m_endpoints.isEmpty() ? -1 : 0;
    // Failures are posted from the GLib and streaming threads; the failover step runs here.
    connect(this, &PipelineManager::failover, this, &PipelineManager::failoverFrom, Qt::QueuedConnection);
    connect(this, &PipelineManager::pictureShown, this, &PipelineManager::pictureShownBy, Qt::QueuedConnection);
    m_restartTimer.setSingleShot(true);
    connect(&m_restartTimer, &QTimer::timeout, this, &PipelineManager::restart);
    m_clock.start();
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

QString PipelineManager::endpointText(const HostPortSettings &endpoint)
{
    return endpointAddress(endpoint);
}

void PipelineManager::addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol)
{
    qDebug() << "PipelineManager::addHostPortSettings " << host << " : " << port << " " << timeoutSeconds;
    const HostPortSettings endpoint{host, port, timeoutSeconds, protocol};
    QString why;
    if (!isUsableEndpoint(endpoint, &why)) {
        qWarning() << "Refusing stream endpoint" << protocol << host << port << "-" << why;
        return;
    }
    for (HostPortSettings &known : m_endpoints) {
        if (isSameStream(known, endpoint)) {
            known.timeoutSeconds = timeoutSeconds;
            return;
        }
    }
    m_endpoints.append(endpoint);
    qDebug() << "Stream endpoint" << m_endpoints.size() << "added:" << protocol << endpointText(endpoint);
    if (m_currentIndex < 0)
        m_currentIndex = 0;
}

void PipelineManager::selectEndpoint(QString host, int port, QString protocol)
{
    const HostPortSettings named{host, port, 0.0, protocol};
    for (int index = 0; index < m_endpoints.size(); ++index) {
        const HostPortSettings &endpoint = m_endpoints.at(index);
        if (isSameStream(endpoint, named)) {
            if (index != m_currentIndex)
                qDebug() << "The new launch names" << endpointText(endpoint) << "first: it becomes the current endpoint";
            m_currentIndex = index;
            return;
        }
    }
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

void PipelineManager::enterTraceMode()
{
    m_traceMode = true;
    stopPipeline();
}

bool PipelineManager::hasUlpFecParametersAt(int index)
{
    qDebug() << "Checking for ulp fec parameters at: " << index << ", size " << m_endpoints.size();
    bool usable = false;
    if (index >= 0 && index < m_endpoints.size()) {
        const HostPortSettings &endpoint = m_endpoints.at(index);
        qDebug() << "Got values: " << endpoint.host << " : " << endpoint.port;
        usable = isUsableEndpoint(endpoint);
    }
    qDebug() << "Has ulp fec at:" << usable;
    return usable;
}

PipelineHelper *PipelineManager::createPipelineHelper()
{
    std::unique_ptr<PipelineHelper> helper;
    if (hasUlpFecParametersAt(m_currentIndex)) {
        const HostPortSettings &endpoint = m_endpoints.at(m_currentIndex);
        if (isFec(endpoint)) {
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

    m_pipelineId = ++m_lastPipelineId;
    GstElement *pipeline = helper->pipeline();
    if (pipeline) {
        watchBus(pipeline);
        watchFirstPicture(pipeline);
    } else {
        // Counts as a failure of the endpoint, like one the pipeline reports itself.
        qWarning() << "The pipeline of stream" << m_pipelineId << "cannot be built";
        emit failover(m_pipelineId, QStringLiteral("its pipeline cannot be built"));
    }
    qDebug() << "Wiring update and onStatistics together";
    if (m_app)
        connect(helper.get(), &PipelineHelper::statistics, m_app, &OrvexApp::onStatistics);
    connect(helper.get(), &PipelineHelper::captionsChanged, this,
            [this](const QString &text) { emit captionsChanged(true, text); });
    qDebug() << "Done with pump-priming onStatistics";
    return helper.release();
}

void PipelineManager::watchBus(GstElement *pipeline)
{
    qDebug() << "PipelineManager::createPipelineHelper(): Setting bus listener...";
    // Added under the lock, so busCallback never sees the new bus before the watch is current.
    std::lock_guard<std::mutex> lock(m_busWatchMutex);
    m_busWatch = std::make_unique<BusWatch>(pipeline, m_pipelineId, this, m_busWatchContext);
}

// A probe on the sink pad of the pipeline's "glsink" reports the first buffer that reaches it: the
// stream shows a picture. The probe runs on a streaming thread and only posts the pipeline's
// identity to this thread; it goes with its first buffer or with the pipeline.
void PipelineManager::watchFirstPicture(GstElement *pipeline)
{
    struct PictureWatch {
        PipelineManager *manager;
        quint64 pipelineId;
    };
    const GstElementPtr sink(GST_IS_BIN(pipeline) ? gst_bin_get_by_name(GST_BIN(pipeline), "glsink") : nullptr);
    const GstPadPtr pad(sink ? gst_element_get_static_pad(sink.get(), "sink") : nullptr);
    if (!pad) {
        qDebug() << "No \"glsink\" sink pad: the first picture cannot be seen";
        return;
    }
    const auto firstBuffer = [](GstPad *, GstPadProbeInfo *, gpointer data) {
        const auto *watch = static_cast<const PictureWatch *>(data);
        emit watch->manager->pictureShown(watch->pipelineId);
        return GST_PAD_PROBE_REMOVE;
    };
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, firstBuffer, new PictureWatch{this, m_pipelineId},
                      [](gpointer data) { delete static_cast<PictureWatch *>(data); });
}

void PipelineManager::startPipeline()
{
    qDebug() << "PipelineManager:startPipeline() - starting...";
    if (m_traceMode) {
        qDebug() << "Packet trace mode: no pipeline is built";
        return;
    }
    if (!m_helper) {
        qDebug() << "PipelineManager::startPipeline() - create pipeline...";
        m_helper.reset(createPipelineHelper());
        if (!m_helper) {
            setStatus(UserText(QT_TRANSLATE_NOOP("Status", "This link names no stream")));
        } else {
            applyUserLevels(*m_helper);
            m_startedAtMs.insert(m_currentIndex, m_clock.elapsed());
            const HostPortSettings *endpoint = playedEndpoint();
            if (endpoint && m_silenceExplainer)
                m_silenceExplainer->waitingFor(*endpoint);
            if (!m_keepFailureText)
                setStatus(endpoint ? UserText(QT_TRANSLATE_NOOP("Status", "Connecting to %1…")).arg(endpointText(*endpoint))
                                   : UserText());
        }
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
        // the GLib thread reaches this helper's pipeline; facts it posted already are stale.
        std::lock_guard<std::mutex> lock(m_busWatchMutex);
        m_busWatch.reset();
    }
    m_pipelineId = 0;
    if (m_videoElement)
        m_videoElement->forgetPipeline(m_videoPipeline);
    m_videoPipeline = nullptr;
    m_helper.reset();
    emit captionsChanged(false, QString());
    qDebug() << "PipelineManager::stopPipeline(): done";
}

void PipelineManager::handPipelineToVideoElement()
{
    m_videoPipeline = m_helper->pipeline();
    m_videoElement->setPipeline(m_videoPipeline);
}

// The video element could not set the pipeline playing. GUI thread.
void PipelineManager::onPlayingFailed(GstElement *pipeline)
{
    if (!m_helper || pipeline != m_helper->pipeline())
        return;
    // GStreamer may say nothing of its own here (a host that does not resolve posts no error).
    qCritical() << "ERROR: stream" << m_pipelineId << "cannot be set playing";
    emit failover(m_pipelineId, QStringLiteral("the stream cannot be started"));
}

void PipelineManager::restartPipeline()
{
    m_keepFailureText = false;
    restart();
}

void PipelineManager::restart()
{
    m_restartTimer.stop();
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

const HostPortSettings *PipelineManager::playedEndpoint() const
{
    const bool listed = m_currentIndex >= 0 && m_currentIndex < m_endpoints.size();
    return m_helper && listed && isUsableEndpoint(m_endpoints.at(m_currentIndex)) ? &m_endpoints.at(m_currentIndex)
                                                                                  : nullptr;
}

void PipelineManager::failoverFrom(quint64 pipelineId, QString errorReason)
{
    if (pipelineId == 0 || pipelineId != m_pipelineId) {
        qDebug() << "Dropping a failover request of stream" << pipelineId << ": it is no longer current";
        return;
    }
    failOver(errorReason);
}

void PipelineManager::nextPipeline()
{
    failOver(QString());
}

void PipelineManager::failOver(const QString &errorReason)
{
    int maximum = 0;
    if (m_app)
        maximum = m_app->m_maximumFailureCount;
    else
        qDebug() << "m_app is not yet set, cannot retrieve max count";
    qDebug() << "nextPipeline() :: Max failures / failureCount: " << maximum << " / " << m_failureCount;
    const HostPortSettings *playing = playedEndpoint();
    const bool failedEndpoint = playing != nullptr;
    const HostPortSettings failed = playing ? *playing : HostPortSettings();
    const QString cause = failedEndpoint && m_silenceExplainer
                              ? m_silenceExplainer->whySilent(failed, !errorReason.isEmpty())
                              : QString();
    if (!cause.isEmpty())
        qWarning().noquote() << QStringLiteral("No signal from %1: %2").arg(endpointText(failed), cause);
    if (maximum != 0 && m_failureCount >= maximum) {
        qDebug() << "Got limit of failures, notifying user";
        if (failedEndpoint) {
            setStatus(failureText(failed, errorReason, cause, false));
            m_keepFailureText = true;
        }
        emit onFailed();
        return;
    }
    if (!errorReason.isEmpty())
        qDebug() << "Stream" << (failedEndpoint ? endpointText(failed) : QString()) << "failed:" << errorReason
                 << "- try failover...";
    if (m_currentIndex >= 0 && ++m_currentIndex >= m_endpoints.size())
        m_currentIndex = 0;
    ++m_failureCount;
    if (failedEndpoint) {
        setStatus(failureText(failed, errorReason, cause, true));
        m_keepFailureText = true;
    }

    const qint64 delayMs = restartDelayMs(m_currentIndex);
    if (delayMs <= 0) {
        restart();
        return;
    }
    qDebug() << "The next stream started less than its timeout ago: starting it in" << delayMs << "ms";
    stopPipeline();
    m_restartTimer.start(int(delayMs));
}

UserText PipelineManager::failureText(const HostPortSettings &failed, const QString &errorReason, const QString &cause,
                                      bool restarting) const
{
    const QString endpoint = endpointText(failed);
    if (!errorReason.isEmpty() && cause.isEmpty())
        return UserText(QT_TRANSLATE_NOOP("Status", "Cannot receive %1: %2")).arg(endpoint).arg(errorReason);
    if (!restarting) {
        return cause.isEmpty() ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1")).arg(endpoint)
                               : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2")).arg(endpoint).arg(cause);
    }
    if (m_endpoints.size() < 2) {
        return cause.isEmpty()
                   ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1 — retrying")).arg(endpoint)
                   : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2 — retrying")).arg(endpoint).arg(cause);
    }
    const UserText trying = cause.isEmpty()
                                ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1 — trying %2 (%3 of %4)")).arg(endpoint)
                                : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2 — trying %3 (%4 of %5)"))
                                      .arg(endpoint)
                                      .arg(cause);
    return trying.arg(endpointText(m_endpoints.at(m_currentIndex))).arg(m_currentIndex + 1).arg(m_endpoints.size());
}

qint64 PipelineManager::restartDelayMs(int index) const
{
    const auto started = m_startedAtMs.constFind(index);
    if (started == m_startedAtMs.cend())
        return 0;
    const bool endpoint = index >= 0 && index < m_endpoints.size();
    const qint64 intervalMs = endpoint ? retryIntervalMs(m_endpoints.at(index)) : shortestRetryMs;
    return *started + intervalMs - m_clock.elapsed();
}

void PipelineManager::pictureShownBy(quint64 pipelineId)
{
    if (pipelineId == 0 || pipelineId != m_pipelineId)
        return;
    qDebug() << "Stream" << pipelineId << "shows a picture";
    if (m_failureCount != 0)
        qDebug() << "Failure count reset after" << m_failureCount << "failovers";
    m_failureCount = 0;
    m_keepFailureText = false;
    setStatus(UserText());
}

void PipelineManager::setStatus(const UserText &text)
{
    const QString english = text.english();
    if (english == m_statusText)
        return;
    m_statusText = english;
    qDebug() << "Status line:" << english;
    emit statusChanged(english, text.shown());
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
    connect(m_videoElement, &VideoElement::playingFailed, this, &PipelineManager::onPlayingFailed,
            Qt::UniqueConnection);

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
    m_userMuted = true;
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(true);
}

void PipelineManager::unmute()
{
    m_userMuted = false;
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(false);
}

void PipelineManager::setVolume(float level, QString msg)
{
    m_userVolume = level;
    if (!m_helper)
        return;
    qDebug() << "Setting volume inside PipelineManager " << level << "(" << msg << ")";
    m_helper->setVolume(level / volumeDivisor);
}

void PipelineManager::applyUserLevels(PipelineHelper &helper) const
{
    if (m_userMuted)
        helper.setMute(*m_userMuted);
    if (m_userVolume)
        helper.setVolume(*m_userVolume / volumeDivisor);
}

gboolean PipelineManager::busCallback(GstBus *bus, GstMessage *message, gpointer data)
{
    if (!bus || !message || !data)
        return FALSE;
    auto *manager = static_cast<PipelineManager *>(data);
    const void *pipeline = nullptr;
    quint64 pipelineId = 0;
    {
        // stopPipeline removes the watch under this lock; the message holds its own source.
        std::lock_guard<std::mutex> lock(manager->m_busWatchMutex);
        const BusWatch *watch = manager->m_busWatch.get();
        if (!watch || watch->bus.get() != bus)
            return FALSE; // the bus of a pipeline that has gone: its watch is removed or going
        pipeline = watch->pipeline;
        pipelineId = watch->pipelineId;
    }

    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const Report report = readReport(message, gst_message_parse_error);
        qCritical() << "ERROR from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        emit manager->failover(pipelineId, shortReason(report));
        break;
    }
    case GST_MESSAGE_WARNING: {
        const Report report = readReport(message, gst_message_parse_warning);
        qWarning() << "WARNING from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        if (reportsLateFrames(report))
            allowLateFrames(message, pipeline);
        break;
    }
    case GST_MESSAGE_STATE_CHANGED:
        if (static_cast<const void *>(GST_MESSAGE_SRC(message)) == pipeline) {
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
            emit manager->failover(pipelineId, QString());
        }
        break;
    }
    default:
        break;
    }
    return TRUE;
}
