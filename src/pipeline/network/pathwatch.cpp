#include "pipeline/network/pathwatch.h"

#include "pipeline/network/multicastsocket.h"

#include <QDebug>

namespace {
// A path counts as silent after a second without a packet: a live stream sends many a second.
constexpr qint64 pathSilenceMs = 1000;
constexpr int checkIntervalMs = 250;
// How long a path must be free of another sender's packets before the status line stops saying so.
constexpr qint64 strangersQuietMs = 5000;

// Nothing reaches a socket bound to a port of its own choosing.
void receiveNothing(GstElement *udpsrc)
{
    g_object_set(udpsrc, "port", 0, "auto-multicast", FALSE, nullptr);
}

void postJoinError(GstElement *udpsrc, const QString &why)
{
    const GErrorPtr error(g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, why.toUtf8().constData()));
    gst_element_post_message(udpsrc, gst_message_new_error(GST_OBJECT(udpsrc), error.get(), nullptr));
}
} // namespace

bool receivesCopies(int pathCount, const QStringList &interfaces)
{
    return pathCount > 1 || interfaces.size() > 1;
}

void receivePath(GstElement *udpsrc, const StreamPath &path, int port, const QStringList &interfaces, int pathCount)
{
    const QByteArray group = path.group.toUtf8();
    g_object_set(udpsrc, "address", group.constData(), "port", port, nullptr);
    // The copies of one stream that two paths or two interfaces carry come from a sender address
    // each. rtpbin's session takes the first address it sees for the stream's SSRC and drops every
    // packet of that SSRC from another address as a colliding sender's, the other copy's included:
    // where copies can come, the sockets hand on no sender address. With two paths, each path's
    // sender gate (PathWatch::gateSenders) reads the address first and takes it off.
    if (receivesCopies(pathCount, interfaces) && pathCount < 2)
        g_object_set(udpsrc, "retrieve-sender-address", FALSE, nullptr);
    if (path.source.isEmpty() && pathCount < 2) {
        g_object_set(udpsrc, "auto-multicast", TRUE, nullptr);
        if (!interfaces.isEmpty()) {
            const QString list = interfaces.join(QLatin1Char(','));
            g_object_set(udpsrc, "multicast-iface", list.toUtf8().constData(), nullptr);
            qDebug() << "Setting multicast-iface to " << list;
        }
        return;
    }
    QString why;
    const GSocketPtr socket = openMulticastSocket(path.source, path.group, port, interfaces, &why);
    if (!socket) {
        qWarning() << "Cannot receive" << path.group << "port" << port << ":" << why;
        receiveNothing(udpsrc);
        postJoinError(udpsrc, why);
        return;
    }
    // The udpsrc keeps a reference and closes the socket when it stops.
    g_object_set(udpsrc, "socket", socket.get(), "auto-multicast", FALSE, nullptr);
    if (path.source.isEmpty())
        qDebug() << "Receiving" << path.group << "port" << port << "on a socket of its own";
    else
        qDebug() << "Receiving" << path.group << "port" << port << "from" << path.source << "only";
}

QByteArray pathSourceName(const QByteArray &name, int path)
{
    return path == 0 ? name : name + "-path" + QByteArray::number(path + 1);
}

PathWatch::PathWatch(const QString &endpoint, int pathCount, qint64 timeoutMs)
    : m_endpoint(endpoint),
      m_pathCount(qMin(pathCount, maximumStreamPaths)),
      m_timeoutMs(timeoutMs),
      m_activity(m_pathCount, pathSilenceMs, timeoutMs, 0)
{
    m_clock.start();
    connect(&m_timer, &QTimer::timeout, this, &PathWatch::check);
}

void PathWatch::countPackets(int path, GstElement *udpsrc)
{
    if (path < 0 || path >= m_pathCount)
        return;
    m_packetProbes.push_back(add_packet_counter(udpsrc, &m_packets[size_t(path)]));
    m_packetProbes.push_back(add_byte_counter(udpsrc, &m_bytes[size_t(path)]));
}

void PathWatch::gateSenders(int path, GstElement *udpsrc)
{
    if (path >= 0 && path < m_pathCount)
        m_senderGates.push_back(add_sender_gate(udpsrc, &m_strangers[size_t(path)]));
}

QVector<PathFigures> PathWatch::figures() const
{
    QVector<PathFigures> figures = m_activity.figures();
    for (int i = 0; i < figures.size() && i < m_pathCount; ++i) {
        figures[i].bytes = qint64(m_bytes[size_t(i)].load(std::memory_order_relaxed));
        figures[i].strangers = qint64(m_strangers[size_t(i)].load(std::memory_order_relaxed));
    }
    return figures;
}

void PathWatch::start(GstElement *timeoutSource)
{
    m_timeoutSource.reset(timeoutSource ? GST_ELEMENT(gst_object_ref(timeoutSource)) : nullptr);
    m_timer.start(checkIntervalMs);
}

void PathWatch::check()
{
    const qint64 nowMs = m_clock.elapsed();
    if (!m_playing) {
        GstState state = GST_STATE_VOID_PENDING;
        if (m_timeoutSource)
            gst_element_get_state(m_timeoutSource.get(), &state, nullptr, 0);
        // Silence counts from the moment the stream first plays, as a udpsrc's timeout does.
        m_activity = PathActivity(m_pathCount, pathSilenceMs, m_timeoutMs, nowMs);
        m_playing = state == GST_STATE_PLAYING;
        return;
    }
    QVector<quint64> totals;
    for (int i = 0; i < m_pathCount; ++i)
        totals.append(m_packets[size_t(i)].load(std::memory_order_relaxed));
    for (const PathActivity::Change &change : m_activity.update(nowMs, totals)) {
        if (change.silent)
            qWarning() << "Path" << change.path + 1 << "of" << m_endpoint << "is silent";
        else
            qWarning() << "Path" << change.path + 1 << "of" << m_endpoint << "receives again after"
                       << change.silentMs / 1000 << "s of silence";
    }
    for (int i = 0; i < m_pathCount; ++i) {
        const quint64 strangers = m_strangers[size_t(i)].load(std::memory_order_relaxed);
        const size_t path = size_t(i);
        if (m_strangersSeen[path] == 0 && strangers > 0)
            qWarning() << "Path" << i + 1 << "of" << m_endpoint << ": packets from another sender ignored";
        if (strangers != m_strangersSeen[path])
            m_strangersLastMs[path] = nowMs;
        m_strangersSeen[path] = strangers;
        const bool ignoring = strangers > 0 && nowMs - m_strangersLastMs[path] < strangersQuietMs;
        if (ignoring != m_ignoring[path]) {
            m_ignoring[path] = ignoring;
            emit strangersIgnored(i, ignoring);
        }
    }
    if (!m_activity.allSilent() || !m_timeoutSource)
        return;
    // As a udpsrc does: once the timeout has passed without a packet, and again after each further one.
    if (m_lastTimeoutMs >= 0 && nowMs - m_lastTimeoutMs < m_timeoutMs)
        return;
    m_lastTimeoutMs = nowMs;
    qDebug() << "Every path of" << m_endpoint << "is silent";
    GstElement *source = m_timeoutSource.get();
    gst_element_post_message(
        source, gst_message_new_element(GST_OBJECT(source),
                                        gst_structure_new("GstUDPSrcTimeout", "timeout", G_TYPE_UINT64,
                                                          guint64(m_timeoutMs) * GST_MSECOND, nullptr)));
}
