#pragma once

#include <QtGlobal>
#include <array>
#include <optional>

// The fixed header of an RTP packet (RFC 3550 section 5.1), as far as reception figures need it.
struct RtpHeader {
    int payloadType = 0;
    quint16 sequence = 0;
    quint32 timestamp = 0;
    quint32 ssrc = 0;
};

// The header of a datagram that is an RTP packet (version 2, room for its header and its CSRC
// list); none for anything else.
std::optional<RtpHeader> readRtpHeader(const char *data, qint64 size);

// The RTP clock rate of a payload type as the streams here use it, for the jitter: 90 kHz for
// video and MPEG transport streams (33, and the dynamic types), 48 kHz for Opus (97); 0 for
// ULP FEC (100), whose timestamps are those of the packets it protects and count for no jitter.
int rtpClockRate(int payloadType);

// Reception figures of one RTP source (one SSRC) from its packets in the order they arrive, after
// RFC 3550 appendix A.1 and A.8: sequence numbers extended across their wrap, lost as expected
// less received (duplicates not counted), a packet reordered when it arrives after one numbered
// above it, duplicated when its number arrived already (among the last 1024), and the interarrival
// jitter of the packets with a clock rate. A plain value; the time is a parameter.
class RtpReceptionStats {
public:
    // One packet, arriving at arrivalUs (µs on any steady clock); clockRate in Hz, 0 to leave it
    // out of the jitter.
    void add(quint16 sequence, quint32 timestamp, qint64 arrivalUs, int clockRate);

    qint64 received() const { return m_received; }
    qint64 expected() const { return m_started ? m_highest - m_first + 1 : 0; }
    qint64 lost() const { return qMax<qint64>(0, expected() - (m_received - m_duplicated)); }
    qint64 reordered() const { return m_reordered; }
    qint64 duplicated() const { return m_duplicated; }
    double jitterMs() const { return m_jitterMs; }

private:
    static constexpr int remembered = 1024;

    bool m_started = false;
    qint64 m_first = 0;   // extended sequence numbers
    qint64 m_highest = 0;
    qint64 m_received = 0;
    qint64 m_reordered = 0;
    qint64 m_duplicated = 0;
    std::array<qint64, remembered> m_seen{};
    // Jitter: the last packet that counts for it, and the estimate.
    struct MediaPacket {
        qint64 arrivalUs;
        quint32 timestamp;
    };
    std::optional<MediaPacket> m_lastMedia;
    double m_jitterMs = 0;
};
