/*
 * Receives the next endpoint's multicast stream before it is needed and replays what was kept into
 * the pipeline that later plays it. follow() decides which endpoint is joined, receive() fills the
 * store whenever the socket is readable, and takePackets() empties the socket and closes it.
 * HeadStart then takes those packets and installs a probe that pushes them ahead of the first live
 * one. Arrival times are taken from the monotonic clock throughout, since they are subtracted from
 * one another across these steps.
 */
#include <gio/gio.h>

#include "pipeline/network/standby.h"

#include <QDebug>
#include <QSocketNotifier>

namespace {
constexpr qint64 keptBytes = 8 * 1024 * 1024;
constexpr gsize largestDatagram = 65536;
// Beyond the oldest kept packet's age: the time the pipeline takes from here to PLAYING.
constexpr GstClockTime runningTimeMargin = GST_SECOND;

StandbyPayload payloadOf(const Endpoint &endpoint)
{
    return endpoint.kind == EndpointKind::Fec ? StandbyPayload::Vp8 : StandbyPayload::TransportStream;
}

// The source's streaming thread, at its first packet: the kept packets go first, each at the
// pipeline's time of its arrival (the first live packet's time less how much earlier it came).
GstPadProbeReturn first_packet_cb(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto &kept = *static_cast<std::vector<StoredPacket> *>(data);
    // Empty from the second live buffer on, so the replay happens once.
    if (kept.empty())
        return GST_PAD_PROBE_OK;
    GstBuffer *live = GST_PAD_PROBE_INFO_BUFFER(info);
    const qint64 nowUs = g_get_monotonic_time();
    const GstClockTime liveTime = GST_BUFFER_DTS_OR_PTS(live);
    GstBufferList *list = gst_buffer_list_new_sized(guint(kept.size()));
    for (StoredPacket &packet : kept) {
        // The bytes are copied, as the stored packets are cleared before the list is pushed.
        GstBuffer *buffer = gst_buffer_new_memdup(packet.data.constData(), gsize(packet.data.size()));
        const GstClockTimeDiff earlier = (nowUs - packet.arrivalUs) * GST_USECOND;
        // An arrival 2 s ago with live time 5 s gives 3 s; with live time 1.5 s it gives 0, where
        // the unsigned difference would wrap.
        if (GST_CLOCK_TIME_IS_VALID(liveTime))
            GST_BUFFER_DTS(buffer) = GstClockTimeDiff(liveTime) > earlier ? liveTime - earlier : 0;
        gst_buffer_list_add(list, buffer);
    }
    kept.clear();
    // Pushed from inside the probe, before the live buffer that triggered it goes on. The probe
    // asks for single buffers only, so this list does not call it again.
    gst_pad_push_list(pad, list);
    return GST_PAD_PROBE_OK;
}
} // namespace

StandbyReceiver::StandbyReceiver(const Endpoint &endpoint)
    : m_endpoint(endpoint), m_store(payloadOf(endpoint), keptBytes)
{
    if (endpoint.paths.isEmpty())
        return;
    const StreamPath &path = endpoint.paths.front();
    QString why;
    m_socket = openMulticastSocket(path.source, path.group, path.port, endpoint.interfaces, &why);
    if (!m_socket) {
        qWarning() << "Standby: cannot join" << endpointUrl(endpoint) << ":" << why;
        return;
    }
    // receive() reads until the socket is empty; a blocking socket would hold up the GUI thread
    // there.
    g_socket_set_blocking(m_socket.get(), FALSE);
    m_notifier = new QSocketNotifier(g_socket_get_fd(m_socket.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StandbyReceiver::receive);
    qInfo().noquote() << "Standby: joined" << endpointUrl(endpoint) << "in advance";
}

StandbyReceiver::~StandbyReceiver() = default;

void StandbyReceiver::follow(std::unique_ptr<StandbyReceiver> &standby, bool on, const QList<Endpoint> &endpoints,
                             int current)
{
    // Wraps round: after index 2 of 3 comes 0. A list of one gives the current endpoint itself,
    // which needs no standby.
    const int next = endpoints.isEmpty() ? -1 : (current + 1) % endpoints.size();
    if (!on || next < 0 || next == current || isUnicastEndpoint(endpoints.at(next))) {
        standby.reset();
        return;
    }
    // The same stream keeps its receiver, and with it the packets gathered so far.
    if (!standby || !isSameStream(standby->endpoint(), endpoints.at(next)))
        standby = std::make_unique<StandbyReceiver>(endpoints.at(next));
}

void StandbyReceiver::receive()
{
    if (!m_socket)
        return;
    QByteArray datagram(int(largestDatagram), Qt::Uninitialized);
    for (;;) {
        const gssize size = g_socket_receive(m_socket.get(), datagram.data(), largestDatagram, nullptr, nullptr);
        // An empty socket reports an error (-1), which is the usual way out of the loop.
        if (size <= 0)
            return;
        m_store.add(datagram.left(int(size)), g_get_monotonic_time());
    }
}

std::vector<StoredPacket> StandbyReceiver::takePackets()
{
    // Datagrams may wait in the socket that the event loop has not yet announced.
    receive();
    std::vector<StoredPacket> packets = m_store.packets();
    qint64 bytes = 0;
    for (const StoredPacket &packet : packets)
        bytes += packet.data.size();
    qInfo().noquote() << QStringLiteral("Standby: %1 received %2 datagrams; starting with the %3 packets (%4 bytes) from its last keyframe")
                             .arg(endpointUrl(m_endpoint))
                             .arg(m_store.datagrams())
                             .arg(packets.size())
                             .arg(bytes);
    // The notifier watches the socket's descriptor, so it goes before the socket does.
    delete m_notifier;
    m_notifier = nullptr;
    m_socket.reset();
    return packets;
}

HeadStart::HeadStart(GstElement *pipeline, std::vector<StoredPacket> packets)
{
    const GstElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline), "udpvideo"));
    const GstPadPtr pad(source ? gst_element_get_static_pad(source.get(), "src") : nullptr);
    if (!pad || packets.empty())
        return;
    // A live pipeline goes to PAUSED at once; from there its running time starts where it is told.
    const GstClockTime age = GstClockTime(g_get_monotonic_time() - packets.front().arrivalUs) * GST_USECOND;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    // With the oldest packet 2 s old, running time starts at 3 s. If PLAYING comes 0.4 s later,
    // that packet lands at 0.6 s, still above zero.
    gst_element_set_start_time(pipeline, age + runningTimeMargin);
    // On the heap, so that the address given to the probe holds when the HeadStart is moved.
    m_packets = std::make_unique<Packets>(Packets{std::move(packets)});
    m_probe = addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, first_packet_cb, &m_packets->kept);
}
