/*
 * Keeps the failover state and turns each event into a FailoverDecision that the caller carries
 * out; nothing here builds or stops a pipeline. A start runs through beginPipeline(), which gives
 * the identity, and then started(), which records the start time and whether the stream is
 * unicast. failed() and multicastHeard() may move the current index while the old stream still
 * runs, so until the next start that index can name another endpoint than the one playing.
 */
#include "pipeline/policy/failoverpolicy.h"

#include "config/streampaths.h"
#include "pipeline/policy/silenceexplainer.h"
#include "pipeline/network/sourcetimeouts.h"
#include "pipeline/stats/streamjournal.h"
#include "pipeline/policy/statustexts.h"

#include <QDebug>
#include <utility>

namespace {
// The longest a fallback waits before it listens for multicast again after failed returns.
constexpr qint64 longestReturnWaitMs = 5 * 60 * 1000;
} // namespace

FailoverPolicy::FailoverPolicy(const QList<Endpoint> &endpoints)
    : m_endpoints(endpoints), m_currentIndex(m_endpoints.isEmpty() ? -1 : 0)
{
}

int FailoverPolicy::addEndpoint(const Endpoint &endpoint, bool *added)
{
    const int index = m_endpoints.merge(endpoint, added);
    // A negative index from merge leaves the list without a current endpoint.
    if (index >= 0 && m_currentIndex < 0)
        m_currentIndex = 0;
    return index;
}

void FailoverPolicy::setCurrentIndex(int index)
{
    if (m_endpoints.contains(index))
        m_currentIndex = index;
}

quint64 FailoverPolicy::beginPipeline()
{
    // Counting up first makes the first identity 1 and leaves 0 for "no pipeline". The counter
    // survives stopped(), so a late event of an old pipeline cannot match a newer one.
    m_pipelineId = ++m_lastPipelineId;
    return m_pipelineId;
}

std::optional<UserText> FailoverPolicy::started(qint64 nowMs)
{
    m_running = true;
    m_startedAtMs.insert(m_currentIndex, nowMs);
    const Endpoint *endpoint = playedEndpoint();
    // Remembered here because the index may move on before this stream stops, and playsUnicast()
    // must still answer for the stream that runs.
    m_runsUnicast = endpoint && isUnicastEndpoint(*endpoint);
    // The flag is cleared even if a multicast endpoint was selected meanwhile, so a later unicast
    // start is not counted as a fallback. playsUnicast() also ensures that endpoint is not null.
    if (std::exchange(m_fallingBack, false) && playsUnicast()) {
        const UserText text = fellBackText(*endpoint, ++m_fallbackCount);
        qInfo().noquote() << text.english();
        journalSwitch(JournalRecord::Fallback, *endpoint, m_currentIndex + 1, text.english());
        m_keepStatusText = true;
        return text;
    }
    if (endpoint && !isUnicastEndpoint(*endpoint) && m_silenceExplainer)
        m_silenceExplainer->waitingFor(*endpoint);
    if (m_keepStatusText)
        return std::nullopt;
    return endpoint ? connectingText(*endpoint) : UserText();
}

void FailoverPolicy::stopped()
{
    m_running = false;
    m_pipelineId = 0;
}

FailoverDecision FailoverPolicy::failed(const Failure &failure, qint64 nowMs, int maximumFailures)
{
    qDebug() << "nextPipeline() :: Max failures / failureCount: " << maximumFailures << " / " << m_failureCount;
    if (std::exchange(m_returnPending, false)) {
        ++m_failedReturns;
        qDebug() << "The return to multicast failed before a picture showed:" << m_failedReturns << "in a row";
    }
    // Read before the index advances, since playedEndpoint() follows it. With nothing running it
    // is null, and the decision then carries no status text.
    const Endpoint *playing = playedEndpoint();
    const std::optional<Endpoint> failedEndpoint =
        playing ? std::optional<Endpoint>(*playing) : std::nullopt;
    const QString reason = failure.kind == FailureKind::Timeout ? QString() : failure.reason;
    const UserText cause = failedEndpoint && !isUnicastEndpoint(*failedEndpoint) && m_silenceExplainer
                               ? m_silenceExplainer->whySilent(*failedEndpoint, failure.kind != FailureKind::Timeout)
                               : UserText();
    if (!cause.isEmpty())
        qWarning().noquote() << QStringLiteral("No signal from %1: %2").arg(endpointAddress(*failedEndpoint), cause.english());
    FailoverDecision decision;
    // With a limit of 3, the first three failures move on and the fourth gives up. Count and index
    // stay as they are, so a further failure gives up again.
    if (maximumFailures != 0 && m_failureCount >= maximumFailures) {
        qDebug() << "Got limit of failures, notifying user";
        decision.action = FailoverDecision::Action::GiveUp;
        decision.failureCount = m_failureCount;
        if (failedEndpoint) {
            decision.status = failedText(*failedEndpoint, reason, cause);
            m_keepStatusText = true;
        }
        return decision;
    }
    if (!reason.isEmpty())
        qDebug() << "Stream" << (failedEndpoint ? endpointAddress(*failedEndpoint) : QString()) << "failed:" << reason
                 << "- try failover...";
    const int failedIndex = m_currentIndex;
    // In a list of three, index 2 wraps to 0; a single endpoint follows itself, and -1 stays for
    // an empty list.
    if (m_currentIndex >= 0 && ++m_currentIndex >= m_endpoints.size())
        m_currentIndex = 0;
    decision.failureCount = ++m_failureCount;
    if (failedEndpoint) {
        journalFailover(*failedEndpoint, failedIndex + 1, cause.isEmpty() ? reason : cause.english(),
                        m_endpoints.at(m_currentIndex), m_currentIndex + 1);
        decision.status = retryingText(*failedEndpoint, reason, cause, m_endpoints.at(m_currentIndex),
                                       m_currentIndex + 1, m_endpoints.size());
        m_keepStatusText = true;
        m_fallingBack = !isUnicastEndpoint(*failedEndpoint) && isUnicastEndpoint(m_endpoints.at(m_currentIndex));
    }
    decision.delayMs = restartDelayMs(m_currentIndex, nowMs);
    decision.action = decision.delayMs > 0 ? FailoverDecision::Action::RestartLater : FailoverDecision::Action::RestartNow;
    return decision;
}

FailoverDecision FailoverPolicy::pictureShown(quint64 pipelineId)
{
    if (!isCurrent(pipelineId))
        return {};
    qDebug() << "Stream" << pipelineId << "shows a picture";
    if (m_failureCount != 0)
        qDebug() << "Failure count reset after" << m_failureCount << "failovers";
    m_failureCount = 0;
    m_keepStatusText = false;
    m_returnPending = false;
    // Only a multicast picture ends the row of failed returns. If the unicast picture between two
    // returns did so too, the wait in multicastWatch() would never grow.
    if (!playsUnicast())
        m_failedReturns = 0;
    const Endpoint *played = playedEndpoint();
    if (played && !isUnicastEndpoint(*played) && m_silenceExplainer)
        m_silenceExplainer->heard(*played);
    FailoverDecision decision;
    decision.action = FailoverDecision::Action::KeepPlaying;
    // An empty text clears the status line, whereas an unset status leaves it unchanged.
    decision.status = UserText();
    return decision;
}

std::optional<MulticastWatch> FailoverPolicy::multicastWatch() const
{
    const int index = firstMulticastIndex();
    if (!playsUnicast() || index < 0)
        return std::nullopt;
    const Endpoint &endpoint = m_endpoints.at(index);
    // With an interval of 3000 ms, one failed return gives 6000 ms, two give 12000, and from the
    // seventh on the 5 minute limit holds. Capping the shift at 16 keeps a long row of failures
    // from overflowing it.
    const qint64 delayMs =
        m_failedReturns == 0 ? 0 : qMin(restartIntervalMs(endpoint) << qMin(m_failedReturns, 16), longestReturnWaitMs);
    return MulticastWatch{endpoint, delayMs};
}

FailoverDecision FailoverPolicy::multicastHeard()
{
    const int index = firstMulticastIndex();
    if (!playsUnicast() || index < 0)
        return {};
    m_currentIndex = index;
    // Stays set until a picture clears it or failed() counts the return as failed.
    m_returnPending = true;
    m_keepStatusText = true;
    FailoverDecision decision;
    decision.action = FailoverDecision::Action::RestartNow;
    decision.failureCount = m_failureCount;
    decision.status = multicastBackText(m_endpoints.at(index), ++m_returnCount);
    qInfo().noquote() << decision.status->english();
    journalSwitch(JournalRecord::Return, m_endpoints.at(index), index + 1, decision.status->english());
    return decision;
}

const Endpoint *FailoverPolicy::currentEndpoint() const
{
    return m_endpoints.contains(m_currentIndex) ? &m_endpoints.at(m_currentIndex) : nullptr;
}

bool FailoverPolicy::playsUnicast() const
{
    return m_running && m_runsUnicast;
}

int FailoverPolicy::firstMulticastIndex() const
{
    for (int index = 0; index < m_endpoints.size(); ++index) {
        if (!isUnicastEndpoint(m_endpoints.at(index)))
            return index;
    }
    return -1;
}

const Endpoint *FailoverPolicy::playedEndpoint() const
{
    return m_running ? currentEndpoint() : nullptr;
}

qint64 FailoverPolicy::restartDelayMs(int index, qint64 nowMs) const
{
    const auto started = m_startedAtMs.constFind(index);
    if (started == m_startedAtMs.cend())
        return 0;
    // A start with an empty list is recorded under -1, which has no endpoint to give an interval.
    const qint64 intervalMs = m_endpoints.contains(index) ? restartIntervalMs(m_endpoints.at(index))
                                                          : shortestRestartIntervalMs;
    // Started at 10000 with an interval of 5000, an endpoint that fails at 12000 waits 3000 ms.
    // From 15000 on the result is zero or negative, which failed() takes as restart now.
    return *started + intervalMs - nowMs;
}
