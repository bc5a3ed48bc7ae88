#pragma once

#include "config/streampaths.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/network/pathactivity.h"
#include "pipeline/network/sendergate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <gst/gst.h>
#include <vector>

// Whether the stream can reach the pipeline in more than one copy: over two paths, or over one
// joined on several interfaces.
bool receivesCopies(int pathCount, const QStringList &interfaces);

// Sets udpsrc up to receive the path's group at port: an any-source path through udpsrc's own
// join, on each of the interfaces; a source-specific one, and every path of an endpoint with two
// (pathCount), on a socket of the program's own, which takes only its own group's datagrams even
// where both paths use the same port. When the system refuses the socket or a join, the reason is
// written to the log and posted as the udpsrc's error (the pipeline fails over), and the udpsrc is
// left on a port of its own, where nothing arrives. GUI thread, before the pipeline leaves the NULL
// state; udpsrc is in its pipeline.
void receivePath(GstElement *udpsrc, const StreamPath &path, int port, const QStringList &interfaces, int pathCount);

// The name of a path's udpsrc, where the first path's is name: name, name-path2.
QByteArray pathSourceName(const QByteArray &name, int path);

// The element that merges the paths' copies of one RTP stream ahead of its jitter buffer. By
// default a funnel hands on the caps and segment of its input again whenever the next packet comes
// from the other input, which with two paths is many times a second: each new caps restarts the
// jitter buffer's estimate of the packet rate, which then takes a copy a few packets behind for a
// sender restart and flushes what it holds. Both paths' sockets have the same caps and segment, so
// the first input's are handed on once.
constexpr char pathMergeDescription[] = "funnel forward-sticky-events=false";

// Watches the paths of an endpoint with two: counts the RTP packets each path receives, writes to
// the log once when a path goes silent and once when it receives again, and fails the endpoint
// over only when every path has been silent for the timeout, by posting the timeout message of
// the pipeline's "udpvideo" source (whose own timeout is then off). GUI thread, except the
// packet-count probes (streaming threads of the paths' sources), which go with it.
class PathWatch : public QObject {
    Q_OBJECT
public:
    PathWatch(const QString &endpoint, int pathCount, qint64 timeoutMs);

    // Counts every buffer that leaves the udpsrc as a packet of the path (0-based), and its bytes.
    void countPackets(int path, GstElement *udpsrc);
    // Lets on from the udpsrc only the packets of the sender that holds each SSRC on the path
    // (SenderGate), counting the others; once, in the log, when the first are ignored.
    void gateSenders(int path, GstElement *udpsrc);
    // Starts watching; timeoutSource is the udpsrc whose timeout message fails the endpoint over.
    void start(GstElement *timeoutSource);
    // Each path's packets, bytes and silence.
    QVector<PathFigures> figures() const;

signals:
    // Packets from another sender are being ignored on the path (0-based), or none has come for
    // a few seconds.
    void strangersIgnored(int path, bool ignoring);

private:
    void check();

    QString m_endpoint;
    int m_pathCount;
    qint64 m_timeoutMs;
    std::array<ByteCounter, maximumStreamPaths> m_packets{};
    std::array<ByteCounter, maximumStreamPaths> m_bytes{};
    // The probes that write m_packets and m_bytes; declared after them, and so removed before they go.
    std::vector<PadProbe> m_packetProbes;
    // Packets from another sender ignored, per path, and the count last seen; m_senderGates write
    // m_strangers and go before it.
    std::array<ByteCounter, maximumStreamPaths> m_strangers{};
    std::array<quint64, maximumStreamPaths> m_strangersSeen{};
    std::array<qint64, maximumStreamPaths> m_strangersLastMs{};
    std::array<bool, maximumStreamPaths> m_ignoring{};
    std::vector<PadProbe> m_senderGates;
    PathActivity m_activity;
    QElapsedTimer m_clock;
    QTimer m_timer;
    GstElementPtr m_timeoutSource;
    qint64 m_lastTimeoutMs = -1;
    bool m_playing = false; // the stream has been seen playing
};
