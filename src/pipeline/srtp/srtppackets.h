#pragma once

#include "config/keydocument.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

// What the SRTP decoders' probes read of a packet without decrypting it. Plain functions; any
// thread.

constexpr int rtpHeaderBytes = 12;

// The bytes of a suite's RTP authentication tag: 10 or 4.
int authenticationTagBytes(SrtpSuite suite);

// The last eight bytes of an MKI (or all of a shorter one), as one number.
quint64 mkiNumber(const std::uint8_t *bytes, int length);

// A plain RTP packet of an MPEG transport stream: its payload is whole transport packets, each
// beginning with the sync byte. An SRTP packet's payload is ciphertext followed by its tag.
bool isPlainTransportStream(const std::uint8_t *data, std::size_t size);

// A plain RTCP compound packet: its packets' lengths add up to the datagram, where SRTCP adds its
// index and tag after them.
bool isPlainRtcp(const std::uint8_t *data, std::size_t size);

// The rollover counter a receiver tries for a stream it joins late. SRTP packets carry only the
// low 16 bits of their index; the sender's count of wraps (the ROC) is not in them, and a stream
// that has run for more than 65 536 packets (about 3.6 minutes at 300 packets a second) cannot be
// decrypted with the 0 that a receiver starts with. While no packet passes, each candidate is
// tried on a few packets, then the next: 0, then from first on upwards (wrapping below
// largestRoc). Plain value; the caller gives the counts.
class RolloverSearch {
public:
    static constexpr quint32 largestRoc = 255;
    static constexpr quint64 packetsPerCandidate = 4;

    explicit RolloverSearch(quint32 first = 0) : m_next(first == 0 ? 1 : first) {}
    // Totals so far of the stream's packets that arrived and that passed. Returns the ROC to try
    // from now on, or -1 to keep the one in use (a packet passed, or too few have arrived).
    qint64 observe(quint64 arrived, quint64 passed);
    bool found() const { return m_found; }
    quint32 current() const { return m_current; }

private:
    quint32 m_current = 0;
    quint32 m_next;
    quint64 m_arrivedAtTry = 0;
    bool m_found = false;
};
