/*
 * Runs a FEC receive pipeline and reports on it for as long as the helper lives. The constructor
 * builds the pipeline on m_context, points the statistics sampler at both, and starts the timer
 * and the session clock. Each timeout passes the clock's reading to logTick(), which turns byte
 * counters and pipeline state into a record and hands it on when the schedule says so. Pipeline,
 * sampler and byte count all read m_context, so the pipeline has to go first at destruction.
 */
#include "pipeline/media/ulpfechelper.h"

#include "logging/buildinfo.h"
#include "logging/jsonlogger.h"
#include "pipeline/network/sourcetimeouts.h"
#include "pipeline/stats/streamjournal.h"
#include "platform/platform.h"

#include <QDebug>
#include <QJsonObject>

namespace {
constexpr int statisticsIntervalMs = 5000;
// Twelve ticks of 5000 ms make up one such interval.
constexpr qint64 recordEveryMs = 60000;

// ORVEX_RECORD_AT_FIRST_TICK set: one more record, at the first tick, for a test that reads what a
// record holds without waiting a minute; the records of the minutes fall as they do without it.
qint64 firstRecordDueMs()
{
    // An empty value counts as unset; anything else, even "0", asks for the early record.
    if (qEnvironmentVariableIsEmpty("ORVEX_RECORD_AT_FIRST_TICK"))
        return recordEveryMs;
    qDebug() << "ORVEX_RECORD_AT_FIRST_TICK: the first performance record is written at the first tick";
    return 0;
}
} // namespace

// The logger is kept as a plain pointer and not owned, so it must outlive the helper. After a
// failed build the helper still exists and ticks, with a null m_pipeline.
UlpFecHelper::UlpFecHelper(const Endpoint &endpoint, quint64 timeoutNs, JsonLogger *jsonLogger,
                           const QString &webinarId, double audioDropProbability, double videoDropProbability)
    : PipelineHelper({true, false}),
      m_context(endpoint, timeoutNs, audioDropProbability, videoDropProbability),
      m_jsonLogger(jsonLogger),
      m_webinarId(webinarId),
      m_recordSchedule(recordEveryMs, statisticsIntervalMs, firstRecordDueMs())
{
    // A failed build is not reported here: the builder has logged its cause.
    m_pipeline = build_pipeline(&m_context);
    m_statisticsSampler.start([this] { return m_pipeline.get(); }, [this] { return totalBytes(); });
    // Without a path watch the sampler gets no path source. The lambda uses the pointer unchecked,
    // so the watch must stay set while the sampler may call it.
    if (m_context.pathWatch) {
        m_statisticsSampler.setPathSource([this] { return m_context.pathWatch->figures(); });
        connect(m_context.pathWatch.get(), &PathWatch::strangersIgnored, this, &PipelineHelper::strangersIgnored);
    }
    m_statisticsSampler.setEncryptionSource(
        [this](StreamStatistics &figures) { SrtpDecryption::fillFigures(m_context.decryption.get(), figures); });
    // Timeouts arrive through the event loop, so none can run before the session clock is started
    // below.
    connect(&m_statisticsTimer, &QTimer::timeout, this, &UlpFecHelper::logTimeout);
    m_statisticsTimer.start(statisticsIntervalMs);
    m_sessionClock.start();
}

std::unique_ptr<PipelineHelper> UlpFecHelper::make(const Endpoint &endpoint, const HelperContext &context)
{
    qDebug() << "Creating ULP FEC pipeline" << endpointAddress(endpoint) << " timeout "
             << wholeSeconds(endpoint.timeoutSeconds);
    // Both drop probabilities are zero here; other values need a direct call of the constructor.
    return std::make_unique<UlpFecHelper>(endpoint, fecTimeoutNs(endpoint), context.jsonLogger, context.webinarId,
                                          0.0, 0.0);
}

UlpFecHelper::~UlpFecHelper()
{
    // Must happen in this body: m_context is destroyed right after it, while the inherited
    // m_pipeline would live on with callbacks pointing into the context.
    destroyPipeline();
    m_statisticsTimer.stop();
}

void UlpFecHelper::logTimeout()
{
    logTick(m_sessionClock.elapsed());
}

void UlpFecHelper::logTick(qint64 elapsedMs)
{
    // Rounds down: 64999 ms is recorded as 64 s. The schedule below gets the unrounded
    // milliseconds.
    const qint64 elapsedSeconds = elapsedMs / 1000;
    const quint64 bytes = totalBytes();
    // Without a pipeline the state query has nothing to report; GStreamer's NULL names that.
    GstState state = GST_STATE_NULL;
    // A timeout of 0 returns the current state at once, so a pipeline in the middle of a state
    // change does not block the GUI thread.
    if (m_pipeline)
        gst_element_get_state(m_pipeline.get(), &state, nullptr, 0);
    const QJsonDocument record = performanceRecord(QDateTime::currentDateTime(), Platform::userName(), m_webinarId,
                                                   elapsedSeconds, bytes, gst_element_state_get_name(state));

    if (m_recordSchedule.takeDue(elapsedMs)) {
        // A null logger skips only the JSON log; the journal entry below is made either way.
        if (m_jsonLogger)
            m_jsonLogger->write(record, latestStatistics().toJson());
        journalStatistics(JournalRecord::Performance, latestStatistics(),
                          QStringLiteral("Performance record after %1 s: %2")
                              .arg(elapsedSeconds)
                              .arg(latestStatistics().summary()));
    }
}

quint64 UlpFecHelper::totalBytes() const
{
    return m_context.audioRtpBytes + m_context.audioRtcpBytes + m_context.videoRtpBytes + m_context.videoRtcpBytes;
}

QJsonDocument UlpFecHelper::performanceRecord(const QDateTime &now, const QString &userId, const QString &webinarId,
                                              qint64 elapsedSeconds, quint64 bytes, const QString &sessionStatus)
{
    const QString version =
        QStringLiteral("%1 (%2)").arg(BuildInfo::versionText(), QLatin1String(BuildInfo::buildId));
    // Whole numbers go in as integers and come out without fraction or exponent (exact up to
    // 2^53 bytes); QJsonObject keeps its keys sorted.
    const QJsonObject record{
        {QStringLiteral("date_stamp"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("webinar_id"), webinarId},
        {QStringLiteral("time_elapsed_since_session_start"), QJsonValue(elapsedSeconds)},
        {QStringLiteral("packets_received_since_session_start"), QJsonValue(static_cast<qint64>(bytes))},
        {QStringLiteral("version"), version},
        {QStringLiteral("session_status"), sessionStatus},
    };
    return QJsonDocument(record);
}
