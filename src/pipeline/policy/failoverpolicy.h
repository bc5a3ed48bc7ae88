#pragma once

#include "config/endpointlist.h"
#include "logging/usertext.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <optional>

class SilenceExplainer;

// Why a pipeline failed.
enum class FailureKind {
    Timeout,     // its source received nothing for its timeout
    Error,       // it reported an error
    FailedStart, // it could not be built or set playing
};
Q_DECLARE_METATYPE(FailureKind)

struct Failure {
    FailureKind kind = FailureKind::Timeout;
    // What a person can read of it; empty for a timeout.
    QString reason;
};

// Where to listen, at little cost, for multicast while a unicast endpoint plays.
struct MulticastWatch {
    Endpoint endpoint; // the first multicast endpoint of the list
    qint64 delayMs = 0;        // start listening so long after the unicast stream starts
};

// What to do after a failure, a picture or multicast heard again.
struct FailoverDecision {
    enum class Action {
        Ignore,       // it came from a pipeline that is no longer current
        KeepPlaying,  // a picture: the current pipeline plays
        RestartNow,   // start a pipeline for the current endpoint now
        RestartLater, // stop the pipeline and start one for the current endpoint in delayMs
        GiveUp,       // the failure limit is reached: leave the pipeline and open the failure page
    };
    Action action = Action::Ignore;
    qint64 delayMs = 0;
    // Failovers since a stream last showed a picture.
    int failureCount = 0;
    // The status line from now on, when the decision changes it.
    std::optional<UserText> status;
};

// The failover decisions, apart from GStreamer and from the clock: which endpoint plays next, how
// long a failed endpoint waits before it starts again, when to give up, and what the status line
// says meanwhile. Every call takes the time now, in ms on one steady clock, where it matters.
// A plain class of the GUI thread.
//
// The rules: every failure of the current pipeline moves to the next endpoint (round the list)
// and counts one failover, up to the failure limit; at the limit the last pipeline stays and the
// failure page opens, at every further failure again. A picture resets the count. An endpoint
// starts at most once per its source's timeout (restartIntervalMs), so endpoints that fail at once
// do not spin. A failure's text stays on the status line until a picture shows or a restart is
// asked for. Failures and pictures of a pipeline that is no longer current change nothing.
//
// A unicast endpoint (isUnicastEndpoint) plays in the window's media player; its failures count
// like any other. While it plays, the first multicast endpoint of the list is listened for
// (multicastWatch), and as soon as it is heard the viewer returns to it. Each fallback from a
// multicast endpoint to a unicast one and each return is counted and said on the status line until
// a picture shows. A return that fails before its picture makes the next fallback wait longer
// before it listens (twice the endpoint's restart interval, doubling, at most 5 minutes), so a
// group that sends what cannot be played does not interrupt the unicast picture again and again.
class FailoverPolicy {
public:
    explicit FailoverPolicy(const QList<Endpoint> &endpoints);

    // Asked why an endpoint stayed silent, whose answer the failure's text and log then give;
    // none: they say only that it did. It outlives the policy.
    void setSilenceExplainer(SilenceExplainer *explainer) { m_silenceExplainer = explainer; }

    const EndpointList &endpoints() const { return m_endpoints; }
    // Merges a newly announced endpoint (EndpointList::merge); the first one becomes current.
    int addEndpoint(const Endpoint &endpoint, bool *added = nullptr);
    // The endpoint the next pipeline plays; -1 only while the list is empty.
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    int failureCount() const { return m_failureCount; }
    // The endpoint the next pipeline plays, or the current one plays; none while the list is empty.
    const Endpoint *currentEndpoint() const;
    // Whether the current pipeline plays a unicast endpoint.
    bool playsUnicast() const;

    // A new pipeline is being built for the current endpoint: its identity, which is current from now on.
    quint64 beginPipeline();
    // The current pipeline's identity; 0 while there is none.
    quint64 pipelineId() const { return m_pipelineId; }
    bool isCurrent(quint64 pipelineId) const { return pipelineId != 0 && pipelineId == m_pipelineId; }
    // The current pipeline exists from nowMs on. Returns the status line, unless a failure's text stays.
    std::optional<UserText> started(qint64 nowMs);
    // The current pipeline is gone; none is current.
    void stopped();
    // A restart that the application asks for: the next start shows its own status again.
    void restartRequested() { m_keepStatusText = false; }

    // The failure of whatever plays now, or of nothing; the caller drops the failures of pipelines
    // that are no longer current (isCurrent). maximumFailures 0 means no limit.
    FailoverDecision failed(const Failure &failure, qint64 nowMs, int maximumFailures);
    // The pipeline pipelineId shows its first picture; ignored unless it is current.
    FailoverDecision pictureShown(quint64 pipelineId);
    // While a unicast endpoint plays: where to listen for multicast; none without a multicast endpoint.
    std::optional<MulticastWatch> multicastWatch() const;
    // The watched multicast endpoint receives again: return to it. Ignored unless unicast plays.
    FailoverDecision multicastHeard();

private:
    // The endpoint the current pipeline plays; none for the test pattern or without a pipeline.
    const Endpoint *playedEndpoint() const;
    // The index of the first multicast endpoint of the list, or -1.
    int firstMulticastIndex() const;
    // How long the endpoint at index must still wait before it starts again (ms).
    qint64 restartDelayMs(int index, qint64 nowMs) const;

    EndpointList m_endpoints;
    SilenceExplainer *m_silenceExplainer = nullptr;
    int m_currentIndex = -1;
    int m_failureCount = 0;
    quint64 m_pipelineId = 0;
    quint64 m_lastPipelineId = 0;
    bool m_running = false;
    // The running pipeline is a unicast stream; the current index may have moved on since it started.
    bool m_runsUnicast = false;
    // When each endpoint (by index) last started.
    QHash<int, qint64> m_startedAtMs;
    // A failure's or a return's text is on the status line: the next start keeps it until a
    // picture shows.
    bool m_keepStatusText = false;
    // The last failure moved from a multicast endpoint to a unicast one: its start is a fallback.
    bool m_fallingBack = false;
    int m_fallbackCount = 0;
    int m_returnCount = 0;
    // A return to multicast has not shown its picture yet; returns that failed since the last
    // multicast picture.
    bool m_returnPending = false;
    int m_failedReturns = 0;
};
