#pragma once

#include "config/endpoint.h"

#include <QtGlobal>

// How long the jitter buffers hold each packet before handing it on: the largest part of the delay
// from sender to screen. A plain value that decides from the figures it is given, the time among
// them; GUI thread.
//
// By default it starts at the floor, or at the window the endpoint's repair needs where that is
// longer (FEC repair, two copies of the stream merged), and follows the jitter the buffers measure:
// up at once when the jitter needs more or packets come too late, down only after a minute that
// needed less. Never past the ceiling, never below the window. A latency fixed by the launch
// (latency=MS) is kept as it is.
class LatencyChoice {
public:
    static constexpr int floorMs = 40;
    static constexpr int ceilingMs = 1000;
    // The least time the endpoint's repair needs packets held: ULP FEC's repair packets follow the
    // frame they protect, within a frame's time (40 ms at 25 fps); of two copies of a stream, the
    // one behind may be this far behind.
    static constexpr int fecWindowMs = 50;
    static constexpr int mergeWindowMs = 200;

    // windowMs: what the endpoint's repair needs (0 for none); fixedMs: the launch's latency, 0
    // where it fixes none.
    explicit LatencyChoice(int windowMs = 0, int fixedMs = 0);
    // The window of an endpoint: FEC's, the merge's where it has two paths, the larger of the two.
    static int windowOf(const Endpoint &endpoint);

    int latencyMs() const { return m_latencyMs; }
    bool isFixed() const { return m_fixed; }
    int windowMs() const { return m_windowMs; }

    // One sample of the jitter buffers at nowMs: their mean jitter (milliseconds) and the packets
    // they have found too late so far. True when the latency changed.
    bool sample(qint64 nowMs, double jitterMs, qint64 latePackets);

private:
    int bounded(int latencyMs) const;

    int m_windowMs;
    bool m_fixed;
    int m_latencyMs;
    qint64 m_latePackets = 0;
    qint64 m_neededMoreAtMs = -1; // when a sample last needed at least the latency in use
};
