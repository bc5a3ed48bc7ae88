#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// What an endpoint's video RTP packets carry: VP8 (the "fec" kind, with its ULP FEC packets) or
// an MPEG transport stream.
enum class StandbyPayload { Vp8, TransportStream };

// Whether the RTP packet begins a picture that decodes on its own: a VP8 keyframe's first packet
// (payload type 96), or a transport stream packet that starts a video PES with its random access
// indicator set. Any thread.
bool startsKeyframe(StandbyPayload payload, const QByteArray &rtpPacket);
// Whether the RTP packet carries a transport stream's program tables (PAT or PMT), which a demuxer
// needs before any picture.
bool carriesProgramTables(const QByteArray &rtpPacket);

struct StoredPacket {
    QByteArray data;     // the whole RTP packet
    qint64 arrivalUs;    // on the steady clock of g_get_monotonic_time
};

// The packets of a stream from its last keyframe on, so that a pipeline started on them has a
// picture at once: every packet from the newest keyframe's first one, and for a transport stream
// the newest program tables that came before it, in the order they came. At most maxBytes: a keyframe too far back for that is
// given up, and the store waits for the next one. Counts every datagram it is given. A plain class
// of one thread.
class KeyframeStore {
public:
    KeyframeStore(StandbyPayload payload, qint64 maxBytes);

    void add(const QByteArray &rtpPacket, qint64 arrivalUs);
    // The program tables that came before the keyframe (transport stream), then the keyframe and
    // everything after it, oldest first; empty before the first keyframe.
    std::vector<StoredPacket> packets() const;
    qint64 datagrams() const { return m_datagrams; }
    qint64 bytes() const { return m_bytes; }

private:
    StandbyPayload m_payload;
    qint64 m_maxBytes;
    qint64 m_datagrams = 0;
    qint64 m_bytes = 0;
    std::vector<StoredPacket> m_tables;   // the newest PAT and PMT packets
    std::vector<StoredPacket> m_tablesBeforeKeyframe;
    std::vector<StoredPacket> m_fromKeyframe;
};
