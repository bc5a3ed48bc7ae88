#pragma once

#include "diagnostics/silencecause.h"
#include "pipeline/policy/silenceexplainer.h"
#include "platform/networkstate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTimer>
#include <deque>

// Explains a silent endpoint from what this machine tells without privileges (Platform's network
// state): for each path and each interface it is received on, the kernel's route for the group,
// the interface, the membership (from the path's sender, where one is named) and how the
// kernel's counters moved over the silence. The counters are sampled once a second while an
// endpoint plays, so that a stream that stops is judged from its last packet on, not from its
// start. GUI thread.
class NetworkSilenceExplainer : public SilenceExplainer {
public:
    NetworkSilenceExplainer();

    void waitingFor(const Endpoint &endpoint) override;
    void heard(const Endpoint &endpoint) override;
    UserText whySilent(const Endpoint &endpoint, bool failedStart) override;

    // The last cause told for each endpoint ("239.1.1.1:5004" → text), for the diagnostics report.
    const QHash<QString, QString> &causes() const { return m_causes; }

    // The interfaces a path's group is received on: those named for the endpoint, else the one
    // that joined the group, else the one the kernel's route for it leaves by, else one that is
    // switched off (whose routes the kernel has put away); empty when none.
    static QStringList receivingInterfaces(const Endpoint &endpoint, const StreamPath &path);

private:
    // The kernel's counters at one moment, and each interface's packets received.
    struct Sample {
        qint64 atMs = 0;
        Platform::IpCounters ipv4;
        QHash<QString, quint64> interfacePackets;
    };
    // What is known of an endpoint that waits or plays now.
    struct Watch {
        qint64 joinedAtMs = 0;
        QDateTime joinedAt;
        bool heard = false;
    };

    // Why the system refuses to join one of the endpoint's paths, tried on a socket of its own;
    // empty when it joins them all.
    static UserText joinRefusal(const Endpoint &endpoint);
    void sample();
    static Sample sampleAt(qint64 atMs);
    // The readings of the counters from the moment on (the first sample at or after it, or the
    // last one before it), each sample and now, for the group's interface; none for an IPv6
    // group, whose counters tell nothing.
    QList<CounterReading> readingsFrom(qint64 atMs, const QHostAddress &group, const QString &interfaceName) const;
    SilenceFacts gather(const Watch &watch, const QDateTime &lastPacketAt, const StreamPath &path,
                        const QString &interfaceName, qint64 silentSinceMs) const;

    QElapsedTimer m_clock;
    QTimer m_sampler;
    std::deque<Sample> m_samples;
    // The endpoints (by endpointAddress) that wait or play, from waitingFor to whySilent.
    QHash<QString, Watch> m_watches;
    // When each endpoint that played last received a packet: a later try that hears nothing still
    // dates the silence from there.
    QHash<QString, QDateTime> m_lastPacketAt;
    QHash<QString, QString> m_causes;
};
