/*
 * Tells plain RTP and RTCP from encrypted packets by walking the lengths in their headers, and
 * picks the rollover counter to try while nothing decrypts. The packet functions keep no state.
 * RolloverSearch remembers the arrival total at its last try, so the totals it is given must not
 * run backwards.
 */
#include "pipeline/srtp/srtppackets.h"

namespace {
constexpr std::size_t mpegTsPacketBytes = 188;
}

int authenticationTagBytes(SrtpSuite suite)
{
    return suite == SrtpSuite::Aes128Sha1_32 || suite == SrtpSuite::Aes256Sha1_32 ? 4 : 10;
}

quint64 mkiNumber(const std::uint8_t *bytes, int length)
{
    quint64 number = 0;
    for (int i = qMax(0, length - 8); i < length; ++i)
        number = (number << 8) | bytes[i];
    return number;
}

bool isPlainTransportStream(const std::uint8_t *data, std::size_t size)
{
    if (size < std::size_t(rtpHeaderBytes) || (data[0] & 0xc0) != 0x80)
        return false;
    std::size_t offset = std::size_t(rtpHeaderBytes) + 4 * (data[0] & 0x0f);
    // The extension adds its 4-byte header and its length in 32-bit words: a length of 2 moves the
    // offset from 12 to 24.
    if ((data[0] & 0x10) && offset + 4 <= size)
        offset += 4 + 4 * ((std::size_t(data[offset + 2]) << 8) | data[offset + 3]);
    if (offset >= size || (size - offset) % mpegTsPacketBytes != 0)
        return false;
    for (std::size_t at = offset; at < size; at += mpegTsPacketBytes) {
        if (data[at] != 0x47)
            return false;
    }
    return true;
}

bool isPlainRtcp(const std::uint8_t *data, std::size_t size)
{
    std::size_t offset = 0;
    while (offset + 4 <= size) {
        if ((data[offset] & 0xc0) != 0x80)
            return false;
        // RTCP gives a packet's length in 32-bit words less one: 6 means 28 bytes.
        offset += 4 * (((std::size_t(data[offset + 2]) << 8) | data[offset + 3]) + 1);
    }
    return offset == size && size > 0;
}

qint64 RolloverSearch::observe(quint64 arrived, quint64 passed)
{
    if (m_found || passed > 0) {
        m_found = true;
        return -1;
    }
    if (arrived - m_arrivedAtTry < packetsPerCandidate)
        return -1;
    m_arrivedAtTry = arrived;
    m_current = m_next;
    // With first at 254 the tries run 254, 255, 1, 2.
    m_next = m_next >= largestRoc ? 1 : m_next + 1;
    return m_current;
}
