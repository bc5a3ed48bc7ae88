#include "pipeline/stats/latencychoice.h"

#include <algorithm>
#include <cmath>

namespace {
// Mean jitter to latency: one and a half times the mean deviation (about two standard deviations)
// covers all but the rare late packet, and a late packet raises the latency further. (A transport stream's sender sends each frame in a burst
// under timestamps that advance, so its mean jitter is tens of milliseconds even on a clean
// network, counted for packets that come early as much as for late ones.)
constexpr double jitterFactor = 1.5;
// A packet too late raises the latency by half.
constexpr double lateFactor = 1.5;
// Lower only where the jitter needs clearly less, and only after a minute that needed less: each
// change shows (a held or a skipped frame).
constexpr int lowerMarginMs = 20;
constexpr qint64 lowerAfterMs = 60000;
} // namespace

LatencyChoice::LatencyChoice(int windowMs, int fixedMs)
    : m_windowMs(std::clamp(windowMs, 0, ceilingMs)),
      m_fixed(fixedMs > 0),
      m_latencyMs(m_fixed ? fixedMs : bounded(floorMs))
{
}

int LatencyChoice::windowOf(const Endpoint &endpoint)
{
    int window = endpoint.kind == EndpointKind::Fec ? fecWindowMs : 0;
    if (endpoint.paths.size() > 1)
        window = std::max(window, int(mergeWindowMs));
    return window;
}

int LatencyChoice::bounded(int latencyMs) const
{
    return std::clamp(std::max({latencyMs, int(floorMs), m_windowMs}), 0, int(ceilingMs));
}

bool LatencyChoice::sample(qint64 nowMs, double jitterMs, qint64 latePackets)
{
    if (m_fixed)
        return false;
    const bool late = latePackets > m_latePackets;
    m_latePackets = latePackets;
    const int needed = bounded(int(std::ceil(std::max(0.0, jitterMs) * jitterFactor)));
    int next = m_latencyMs;
    if (late)
        next = bounded(std::max(needed, int(std::ceil(m_latencyMs * lateFactor))));
    else if (needed > m_latencyMs)
        next = needed;
    if (next > m_latencyMs || needed > m_latencyMs - lowerMarginMs || m_neededMoreAtMs < 0)
        m_neededMoreAtMs = nowMs;
    else if (nowMs - m_neededMoreAtMs >= lowerAfterMs)
        next = needed;
    if (next == m_latencyMs)
        return false;
    m_latencyMs = next;
    m_neededMoreAtMs = nowMs;
    return true;
}
