#pragma once

#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"

#include <array>
#include <cstdint>
#include <gst/gst.h>
#include <vector>

// Which sender's packets of each RTP source (SSRC) one path's socket hands on. The address that
// first delivers an SSRC's stream on the path holds it until it has sent nothing for holdMs (the
// path went silent for that stream); meanwhile packets of that SSRC from any other address are
// another sender's and go no further. Two paths of one stream carry copies from a sender address
// each, so no check after the paths merge can tell a copy from a stranger's packet: only each
// path's own gate can. At most holderLimit SSRCs are followed at once, the least recently heard
// making room. One streaming thread calls it, with the time now in ms on one steady clock.
class SenderGate {
public:
    static constexpr std::int64_t holdMs = 1000;
    static constexpr std::size_t holderLimit = 16;

    struct Address {
        std::array<std::uint8_t, 16> bytes{};
        std::uint8_t size = 0; // 4 (IPv4), 16 (IPv6), 0 (unknown: such packets pass)
        bool operator==(const Address &other) const { return size == other.size && bytes == other.bytes; }
    };
    // Whether the packet of ssrc from that address goes on.
    bool admit(std::uint32_t ssrc, const Address &from, std::int64_t nowMs);

private:
    struct Holder {
        std::uint32_t ssrc;
        Address address;
        std::int64_t lastHeardMs;
    };
    std::vector<Holder> m_holders;
};

// Puts a sender gate on the "src" pad of a path's udpsrc (which must retrieve sender addresses):
// packets it refuses are dropped there and counted into strangers; the others go on without their
// sender address, as rtpbin must see the two paths' copies as one sender's. The gate goes with
// the probe; strangers must outlive it.
[[nodiscard]] PadProbe add_sender_gate(GstElement *pathSource, ByteCounter *strangers);
