#include "pipeline/network/keyframestore.h"

namespace {
constexpr int rtpHeaderSize = 12;
constexpr int vp8PayloadType = 96;
constexpr int tsPacketSize = 188;
constexpr char tsSync = 0x47;

quint8 byteAt(const QByteArray &data, int at)
{
    return quint8(data.at(at));
}

// Where the RTP packet's payload begins (after the CSRCs and the header extension), or -1.
int payloadOffset(const QByteArray &packet)
{
    if (packet.size() < rtpHeaderSize || byteAt(packet, 0) >> 6 != 2)
        return -1;
    int offset = rtpHeaderSize + 4 * (byteAt(packet, 0) & 0x0f);
    if (byteAt(packet, 0) & 0x10) {
        if (packet.size() < offset + 4)
            return -1;
        offset += 4 + 4 * (byteAt(packet, offset + 2) << 8 | byteAt(packet, offset + 3));
    }
    return offset <= packet.size() ? offset : -1;
}

int payloadType(const QByteArray &packet)
{
    return packet.size() > 1 ? byteAt(packet, 1) & 0x7f : -1;
}

// VP8 in RTP: the payload descriptor (its optional picture ID and layer bytes), then with S set
// and partition 0 the frame's first byte, whose lowest bit is 0 for a keyframe.
bool startsVp8Keyframe(const QByteArray &packet)
{
    int at = payloadOffset(packet);
    if (at < 0 || payloadType(packet) != vp8PayloadType || at >= packet.size())
        return false;
    const quint8 descriptor = byteAt(packet, at++);
    const bool start = descriptor & 0x10;
    if (!start || (descriptor & 0x07) != 0)
        return false;
    if (descriptor & 0x80) {
        if (at >= packet.size())
            return false;
        const quint8 extension = byteAt(packet, at++);
        if (extension & 0x80) // picture ID, one or two bytes
            at += at < packet.size() && (byteAt(packet, at) & 0x80) ? 2 : 1;
        if (extension & 0x40) // TL0PICIDX
            ++at;
        if (extension & 0x30) // TID/Y/KEYIDX
            ++at;
    }
    return at < packet.size() && (byteAt(packet, at) & 0x01) == 0;
}

// Calls visit(tsPacketOffset, pid, payloadStart, payloadOffset, randomAccess) for every transport
// stream packet of the RTP packet, until visit returns true; true when one did.
template <typename Visit>
bool anyTsPacket(const QByteArray &packet, Visit visit)
{
    const int start = payloadOffset(packet);
    if (start < 0)
        return false;
    for (int at = start; at + tsPacketSize <= packet.size(); at += tsPacketSize) {
        if (packet.at(at) != tsSync)
            return false;
        const int pid = (byteAt(packet, at + 1) & 0x1f) << 8 | byteAt(packet, at + 2);
        const bool unitStart = byteAt(packet, at + 1) & 0x40;
        const int control = byteAt(packet, at + 3) >> 4 & 0x03;
        int payload = at + 4;
        bool randomAccess = false;
        if (control & 0x02) { // adaptation field
            const int length = byteAt(packet, payload);
            randomAccess = length > 0 && (byteAt(packet, payload + 1) & 0x40);
            payload += 1 + length;
        }
        if (!(control & 0x01) || payload >= at + tsPacketSize)
            payload = -1;
        if (visit(pid, unitStart, payload, randomAccess))
            return true;
    }
    return false;
}

bool startsTsKeyframe(const QByteArray &packet)
{
    return anyTsPacket(packet, [&packet](int, bool unitStart, int payload, bool randomAccess) {
        // A PES of a video stream (stream_id 0xE0-0xEF) begins here.
        return unitStart && randomAccess && payload >= 0 && payload + 4 <= packet.size() && packet.at(payload) == 0
               && packet.at(payload + 1) == 0 && packet.at(payload + 2) == 1 && (byteAt(packet, payload + 3) & 0xf0) == 0xe0;
    });
}
} // namespace

bool startsKeyframe(StandbyPayload payload, const QByteArray &rtpPacket)
{
    return payload == StandbyPayload::Vp8 ? startsVp8Keyframe(rtpPacket) : startsTsKeyframe(rtpPacket);
}

bool carriesProgramTables(const QByteArray &rtpPacket)
{
    return anyTsPacket(rtpPacket, [&rtpPacket](int pid, bool unitStart, int payload, bool) {
        if (pid == 0)
            return true;
        // A section that starts here: its pointer field, then the table ID 0x02 of a PMT.
        if (!unitStart || payload < 0 || payload + 1 >= rtpPacket.size())
            return false;
        const int table = payload + 1 + byteAt(rtpPacket, payload);
        return table < rtpPacket.size() && byteAt(rtpPacket, table) == 0x02;
    });
}

KeyframeStore::KeyframeStore(StandbyPayload payload, qint64 maxBytes) : m_payload(payload), m_maxBytes(maxBytes)
{
}

void KeyframeStore::add(const QByteArray &rtpPacket, qint64 arrivalUs)
{
    ++m_datagrams;
    if (m_payload == StandbyPayload::TransportStream && carriesProgramTables(rtpPacket)) {
        // The newest tables: a PAT and a PMT packet, or one packet that carries both.
        if (m_tables.size() >= 2)
            m_tables.erase(m_tables.begin());
        m_tables.push_back({rtpPacket, arrivalUs});
    }
    if (startsKeyframe(m_payload, rtpPacket)) {
        // The tables that came before the keyframe: in sequence ahead of it, as the jitter buffer
        // takes them (one that came later is among the packets after the keyframe).
        m_tablesBeforeKeyframe = m_tables;
        m_fromKeyframe.clear();
        m_bytes = 0;
    } else if (m_fromKeyframe.empty()) {
        return;
    }
    m_bytes += rtpPacket.size();
    if (m_bytes > m_maxBytes) {
        m_fromKeyframe.clear();
        m_bytes = 0;
        return;
    }
    m_fromKeyframe.push_back({rtpPacket, arrivalUs});
}

std::vector<StoredPacket> KeyframeStore::packets() const
{
    if (m_fromKeyframe.empty())
        return {};
    std::vector<StoredPacket> all = m_tablesBeforeKeyframe;
    all.insert(all.end(), m_fromKeyframe.begin(), m_fromKeyframe.end());
    return all;
}
