#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

// What one path of an endpoint has received, for the statistics.
struct PathFigures {
    qint64 packets = 0;       // RTP packets received on the path, duplicates of the other path's included
    qint64 silentSeconds = -1; // whole seconds without a packet once the path counts as silent, else -1
    qint64 bytes = 0;          // the bytes of those packets
    double bitsPerSecond = -1; // the path's own bitrate over the last 10 s; -1 while unknown
    qint64 strangers = 0;      // packets from another sender ignored (SenderGate)
};

inline bool operator==(const PathFigures &a, const PathFigures &b)
{
    return a.packets == b.packets && a.silentSeconds == b.silentSeconds && a.bytes == b.bytes
           && a.bitsPerSecond == b.bitsPerSecond && a.strangers == b.strangers;
}

// Tells from the packet totals of an endpoint's paths, sampled now and then, which path is silent
// and when all of them have been silent for the endpoint's timeout. Times in milliseconds on one
// clock, given by the caller.
class PathActivity {
public:
    struct Change {
        int path;    // 0-based
        bool silent; // went silent, or receives again
        qint64 silentMs; // how long it had been silent when it receives again; since when it counts as silent otherwise
    };

    // A path counts as silent after silenceMs without a packet; the endpoint fails after timeoutMs
    // without a packet on any path (never when timeoutMs is 0). Every path starts waiting at startMs.
    PathActivity(int pathCount, qint64 silenceMs, qint64 timeoutMs, qint64 startMs);

    // Takes the totals of every path at nowMs; returns the paths that went silent or came back.
    QVector<Change> update(qint64 nowMs, const QVector<quint64> &totals);
    // Whether no path has received anything for the timeout, as of the last update.
    bool allSilent() const;
    QVector<PathFigures> figures() const;

private:
    struct Path {
        quint64 total = 0;
        qint64 lastPacketMs = 0;
        bool silent = false;
    };
    QVector<Path> m_paths;
    qint64 m_silenceMs;
    qint64 m_timeoutMs;
    qint64 m_nowMs;
};
