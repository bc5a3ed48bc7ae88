#pragma once

#include "diagnostics/silencecause.h"
#include "pipeline/silenceexplainer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <optional>

// Explains a silent endpoint from what this machine tells without privileges (Platform's network
// state): the route for the group, the receiving interface, its membership and counters. GUI thread.
class NetworkSilenceExplainer : public SilenceExplainer {
public:
    NetworkSilenceExplainer();

    void waitingFor(const Endpoint &endpoint) override;
    QString whySilent(const Endpoint &endpoint, bool failedStart) override;

    // The last cause told for each endpoint ("239.1.1.1:5004" → text), for the diagnostics report.
    const QHash<QString, QString> &causes() const { return m_causes; }

    // The interface the endpoint's group is received on: the one named for it, else the one that
    // joined the group, else the one its route leaves by; empty when none.
    static QString receivingInterface(const Endpoint &endpoint, const QHostAddress &group);

private:
    // The counters of the receiving interface and of the IP layer at one moment.
    struct Counters {
        qint64 atMs = 0;
        QString interfaceName;
        std::optional<quint64> packetsOnInterface;
        std::optional<quint64> multicastPacketsRouted;
        std::optional<quint64> reversePathDrops;
    };
    Counters readCounters(const QString &interfaceName, const QHostAddress &group) const;
    SilenceFacts gather(const Endpoint &endpoint, const QHostAddress &group) const;

    QElapsedTimer m_clock;
    // Counters read when each endpoint ("host:port") began to wait.
    QHash<QString, Counters> m_before;
    QHash<QString, QString> m_causes;
};
