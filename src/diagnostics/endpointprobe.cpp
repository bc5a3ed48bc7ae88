/*
 * Measures what arrives on one port of a check target and adds the ports' figures together. join()
 * opens the socket and hands its descriptor to a notifier, which calls readDatagrams() from the
 * event loop; that counts datagrams and feeds each RTP sender's statistics. figures() derives
 * times, bitrate and RTP totals from these on request, and summedFigures() merges the results of
 * several ports. Times are microseconds on the shared clock until figures() turns them into
 * seconds.
 */
#include <gio/gio.h>

#include "diagnostics/endpointprobe.h"

namespace {
// Room for the largest datagram: a shorter read is an error on some systems.
constexpr int largestDatagram = 65536;
constexpr int fecPayloadType = 100;
constexpr double microsecondsPerSecond = 1e6;
} // namespace

// Duplicates are taken out so that they do not hide a loss: 95 packets, 5 of them duplicates, and
// 10 lost make 100 expected and 10 percent. Without expected packets the result is 0, not a
// division by zero.
double ProbeFigures::lossPercent() const
{
    const qint64 expected = rtpPackets - duplicated + lost;
    return expected > 0 ? 100.0 * double(lost) / double(expected) : 0.0;
}

ProbeFigures summedFigures(const QList<PortFigures> &ports)
{
    ProbeFigures sum;
    // A negative time means no packet, so a plain minimum would let -1 win: earliest(-1, 0.4) is
    // 0.4.
    const auto earliest = [](double a, double b) { return a < 0 ? b : (b < 0 ? a : qMin(a, b)); };
    for (const PortFigures &port : ports) {
        const ProbeFigures &f = port.figures;
        // The first port that failed to join gives the reason for the whole target; later errors
        // do not replace it.
        if (sum.joined())
            sum.joinError = f.joinError;
        sum.listenedSeconds = qMax(sum.listenedSeconds, f.listenedSeconds);
        sum.firstPacketSeconds = earliest(sum.firstPacketSeconds, f.firstPacketSeconds);
        sum.lastPacketSeconds = qMax(sum.lastPacketSeconds, f.lastPacketSeconds);
        sum.datagrams += f.datagrams;
        sum.bytes += f.bytes;
        // The sum starts at -1 for unknown. The first known bitrate lifts it to 0 before adding,
        // so the -1 does not slip into the total.
        if (f.bitsPerSecond >= 0)
            sum.bitsPerSecond = qMax(0.0, sum.bitsPerSecond) + f.bitsPerSecond;
        if (port.control)
            continue;
        sum.rtpPackets += f.rtpPackets;
        sum.lost += f.lost;
        sum.reordered += f.reordered;
        sum.duplicated += f.duplicated;
        sum.fecPackets += f.fecPackets;
        sum.jitterMs = qMax(sum.jitterMs, f.jitterMs);
        // Senders are added port by port, so an SSRC heard on two media ports counts twice.
        sum.senders += f.senders;
    }
    // A second pass, since whether a port counts as silent depends on the total over all ports.
    // That total includes control datagrams.
    for (const PortFigures &port : ports) {
        if (!port.control && port.figures.datagrams == 0 && sum.datagrams > 0)
            sum.silentPorts << port.port;
    }
    return sum;
}

EndpointProbe::EndpointProbe(const CheckTarget &target, int portOffset, const QElapsedTimer &clock, QObject *parent)
    : QObject(parent), m_target(target), m_port(target.path.port + portOffset),
      m_control(target.isControlPort(portOffset)), m_clock(clock)
{
}

bool EndpointProbe::join()
{
    const QStringList interfaces = m_target.interfaceName.isEmpty() ? QStringList() : QStringList{m_target.interfaceName};
    QString why;
    m_socket = openMulticastSocket(m_target.path.source, m_target.path.group, m_port, interfaces, &why);
    m_joinedAtUs = m_clock.nsecsElapsed() / 1000;
    if (!m_socket) {
        m_figures.joinError = why.isEmpty() ? QStringLiteral("the socket cannot be opened") : why;
        return false;
    }
    // readDatagrams() reads until the socket has nothing left; on a blocking socket its last read
    // would hang the GUI thread.
    g_socket_set_blocking(m_socket.get(), FALSE);
    m_buffer.resize(largestDatagram);
    // The notifier is declared after the socket and so destroyed before it, which keeps it from
    // watching a descriptor already closed.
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
        // Control packets are not read as RTP, so a control port keeps its RTP figures at zero.
        const std::optional<RtpHeader> header =
            m_control ? std::nullopt : readRtpHeader(m_buffer.constData(), size);
        if (!header)
            continue;
        ++m_figures.rtpPackets;
        if (header->payloadType == fecPayloadType)
            ++m_figures.fecPackets;
        // Sequence numbers and timestamps run separately for each SSRC, so each has its own
        // statistics, created by its first packet. FEC packets go in as well.
        m_senders[header->ssrc].add(header->sequence, header->timestamp, nowUs, rtpClockRate(header->payloadType));
    }
}

// Works on a copy of the counters, so that repeated calls during the check do not add the senders'
// figures twice.
PortFigures EndpointProbe::figures() const
{
    ProbeFigures figures = m_figures;
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    figures.listenedSeconds = m_joinedAtUs < 0 ? 0 : double(nowUs - m_joinedAtUs) / microsecondsPerSecond;
    if (m_firstAtUs >= 0) {
        figures.firstPacketSeconds = double(m_firstAtUs - m_joinedAtUs) / microsecondsPerSecond;
        figures.lastPacketSeconds = double(m_lastAtUs - m_joinedAtUs) / microsecondsPerSecond;
        // Runs to now, not to the last packet, so the bitrate sinks once a stream stops: 1,000,000
        // bytes are 2,000,000 bit/s after 4 s and 1,000,000 bit/s after 8 s.
        const double seconds = double(nowUs - m_firstAtUs) / microsecondsPerSecond;
        if (seconds > 0)
            figures.bitsPerSecond = double(figures.bytes) * 8.0 / seconds;
    }
    for (const auto &sender : m_senders) {
        const RtpReceptionStats &stats = sender.second;
        figures.lost += stats.lost();
        figures.reordered += stats.reordered();
        figures.duplicated += stats.duplicated();
        // Jitter compares arrivals, so a sender with a single packet has none to offer and leaves
        // the -1 in place.
        if (stats.received() > 1)
            figures.jitterMs = qMax(figures.jitterMs, stats.jitterMs());
    }
    figures.senders = int(m_senders.size());
    return PortFigures{m_port, m_control, figures};
}
