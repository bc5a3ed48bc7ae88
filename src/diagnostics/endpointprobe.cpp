#include <gio/gio.h>

#include "diagnostics/endpointprobe.h"

namespace {
// Room for the largest datagram: a shorter read is an error on some systems.
constexpr int largestDatagram = 65536;
constexpr int fecPayloadType = 100;
constexpr double microsecondsPerSecond = 1e6;
} // namespace

double ProbeFigures::lossPercent() const
{
    const qint64 expected = rtpPackets - duplicated + lost;
    return expected > 0 ? 100.0 * double(lost) / double(expected) : 0.0;
}

EndpointProbe::EndpointProbe(const CheckTarget &target, const QElapsedTimer &clock, QObject *parent)
    : QObject(parent), m_target(target), m_clock(clock)
{
}

bool EndpointProbe::join()
{
    const QStringList interfaces = m_target.interfaceName.isEmpty() ? QStringList() : QStringList{m_target.interfaceName};
    QString why;
    m_socket = openMulticastSocket(m_target.path.source, m_target.path.group, m_target.path.port, interfaces, &why);
    m_joinedAtUs = m_clock.nsecsElapsed() / 1000;
    if (!m_socket) {
        m_figures.joinError = why.isEmpty() ? QStringLiteral("the socket cannot be opened") : why;
        return false;
    }
    g_socket_set_blocking(m_socket.get(), FALSE);
    m_buffer.resize(largestDatagram);
    m_readable = std::make_unique<QSocketNotifier>(qintptr(g_socket_get_fd(m_socket.get())), QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &EndpointProbe::readDatagrams);
    return true;
}

void EndpointProbe::readDatagrams()
{
    for (;;) {
        const gssize size = g_socket_receive(m_socket.get(), m_buffer.data(), gsize(m_buffer.size()), nullptr, nullptr);
        if (size < 0)
            return; // nothing more to read, or an error, which says the same here
        const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
        if (m_firstAtUs < 0)
            m_firstAtUs = nowUs;
        m_lastAtUs = nowUs;
        ++m_figures.datagrams;
        m_figures.bytes += size;
        const std::optional<RtpHeader> header = readRtpHeader(m_buffer.constData(), size);
        if (!header)
            continue;
        ++m_figures.rtpPackets;
        if (header->payloadType == fecPayloadType)
            ++m_figures.fecPackets;
        m_senders[header->ssrc].add(header->sequence, header->timestamp, nowUs, rtpClockRate(header->payloadType));
    }
}

ProbeFigures EndpointProbe::figures() const
{
    ProbeFigures figures = m_figures;
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    figures.listenedSeconds = m_joinedAtUs < 0 ? 0 : double(nowUs - m_joinedAtUs) / microsecondsPerSecond;
    if (m_firstAtUs >= 0) {
        figures.firstPacketSeconds = double(m_firstAtUs - m_joinedAtUs) / microsecondsPerSecond;
        figures.lastPacketSeconds = double(m_lastAtUs - m_joinedAtUs) / microsecondsPerSecond;
        const double seconds = double(nowUs - m_firstAtUs) / microsecondsPerSecond;
        if (seconds > 0)
            figures.bitsPerSecond = double(figures.bytes) * 8.0 / seconds;
    }
    for (const auto &sender : m_senders) {
        const RtpReceptionStats &stats = sender.second;
        figures.lost += stats.lost();
        figures.reordered += stats.reordered();
        figures.duplicated += stats.duplicated();
        if (stats.received() > 1)
            figures.jitterMs = qMax(figures.jitterMs, stats.jitterMs());
    }
    figures.senders = int(m_senders.size());
    return figures;
}
