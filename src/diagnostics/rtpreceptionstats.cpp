/*
 * Reads the fixed RTP header out of a datagram and keeps running reception figures for one source.
 * The fields readRtpHeader yields are what rtpClockRate and RtpReceptionStats::add work on; add
 * settles the sequence counts first, then the jitter.
 */
#include "diagnostics/rtpreceptionstats.h"

#include <QtEndian>
#include <cmath>

namespace {
constexpr int rtpVersion = 2;
constexpr qint64 fixedHeaderBytes = 12;
constexpr int fecPayloadType = 100;
constexpr int opusPayloadType = 97;
constexpr int videoClockRate = 90000;
constexpr int opusClockRate = 48000;
constexpr double jitterGain = 1.0 / 16.0;
} // namespace

std::optional<RtpHeader> readRtpHeader(const char *data, qint64 size)
{
    if (size < fixedHeaderBytes)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data);
    const int csrcCount = bytes[0] & 0x0f;
    // The CSRC list takes 4 bytes an entry: with a count of 2, fewer than 20 bytes are refused.
    if ((bytes[0] >> 6) != rtpVersion || size < fixedHeaderBytes + 4 * csrcCount)
        return std::nullopt;
    RtpHeader header;
    header.payloadType = bytes[1] & 0x7f;
    header.sequence = qFromBigEndian<quint16>(bytes + 2);
    header.timestamp = qFromBigEndian<quint32>(bytes + 4);
    header.ssrc = qFromBigEndian<quint32>(bytes + 8);
    return header;
}

int rtpClockRate(int payloadType)
{
    if (payloadType == fecPayloadType)
        return 0;
    return payloadType == opusPayloadType ? opusClockRate : videoClockRate;
}

void RtpReceptionStats::add(quint16 sequence, quint32 timestamp, qint64 arrivalUs, int clockRate)
{
    // Starting 65536 up keeps numbers from before the first packet positive, so the index below
    // stays valid and no number equals the 0 of an unused slot. First 65535 (extended 131071),
    // then 0: the signed difference is 1, giving 131072.
    ++m_received;
    // The number nearest the highest so far, across the wrap from 65535 to 0.
    const qint64 extended =
        m_started ? m_highest + qint16(quint16(sequence - quint16(m_highest & 0xffff))) : qint64(sequence) + 65536;
    qint64 &slot = m_seen[size_t(extended % remembered)];
    if (m_started && slot == extended) {
        ++m_duplicated;
        return;
    }
    slot = extended;
    if (!m_started) {
        m_started = true;
        m_first = m_highest = extended;
    } else if (extended > m_highest) {
        m_highest = extended;
    } else {
        ++m_reordered;
        // A late packet from before the first one widens the expected range downwards.
        m_first = qMin(m_first, extended);
    }

    // Leaves m_lastMedia alone, so the next media packet is compared with the previous media
    // packet.
    if (clockRate <= 0)
        return;
    if (m_lastMedia) {
        // RTP time wraps at 2^32 ticks: the difference is taken modulo the wrap.
        const double difference = double(arrivalUs - m_lastMedia->arrivalUs) / 1e6
                                  - double(qint32(timestamp - m_lastMedia->timestamp)) / clockRate;
        // Moves a sixteenth of the way: from 0, a deviation of 16 ms gives 1 ms.
        m_jitterMs += (std::abs(difference) * 1000.0 - m_jitterMs) * jitterGain;
    }
    m_lastMedia = MediaPacket{arrivalUs, timestamp};
}
