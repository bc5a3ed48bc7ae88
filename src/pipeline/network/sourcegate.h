#pragma once

#include "pipeline/gst/gstowners.h"

#include <cstdint>
#include <gst/gst.h>
#include <vector>

// Which RTP sources (SSRCs) of one socket reach the RTP session. A source is let in once two of
// its packets arrive in sequence, and at most admittedLimit are in at a time; one that has sent
// nothing for idleMs gives its place to the next. A waiting source's latest packet is kept and
// goes on just before the packet that lets the source in, so that a stream loses nothing to the
// gate: not even its first packet, which may be the start of the keyframe a viewer waits for.
//
// Random datagrams look like RTP packets a quarter of the time, each from a new source, and
// rtpbin's session keeps a record of every source for half a minute: a 1 Gbit/s flood made
// 28 000 of them a session in 20 s, 190 MB. Here such sources never get past their first
// packet, and at most candidateLimit of them are followed at once, the least recently heard
// making room (with the packet kept for it). One streaming thread calls it; every call takes the
// time now, in ms on one steady clock.
class SourceGate {
public:
    static constexpr std::size_t admittedLimit = 4;
    static constexpr std::size_t candidateLimit = 16;
    static constexpr std::int64_t idleMs = 5000;
    // The largest step between two packets in sequence: a few may be lost on the way.
    static constexpr std::uint16_t largestStep = 16;

    struct Admission {
        bool passes = false;     // the packet goes on to the session
        GstBufferPtr keptBefore; // when it lets its source in: the packet kept for the source, to go first
    };
    // What becomes of a packet of source ssrc with that sequence number; one that does not pass
    // may be kept (a reference is taken).
    Admission admit(std::uint32_t ssrc, std::uint16_t sequence, std::int64_t nowMs, GstBuffer *packet);

private:
    struct Source {
        std::uint32_t ssrc;
        std::uint16_t lastSequence;
        std::int64_t lastHeardMs;
        GstBufferPtr lastPacket; // only while the source waits
    };
    bool makeRoom(std::int64_t nowMs);

    std::vector<Source> m_admitted;
    std::vector<Source> m_candidates;
};

// Puts a source gate on the "src" pad of a udpsrc that receives RTP: packets of sources the gate
// does not let in are dropped there, on the socket's streaming thread, and a kept one is pushed
// from there when its source gets in; anything that is not an RTP packet passes, for the session
// to refuse. The gate, with the packets it keeps, goes with the probe.
[[nodiscard]] PadProbe add_source_gate(GstElement *rtpSource);
