#pragma once

#include "pipeline/stats/latencychoice.h"

#include <gst/gst.h>

// Puts the latency a LatencyChoice decides on a pipeline's jitter buffers (rtpjitterbuffer, and
// rtpbin's, which it hands to the jitter buffers it makes later), and has the pipeline distribute
// its new latency. Logs each latency it applies: "Latency 180 ms (...)". GUI thread.
class JitterBufferLatency {
public:
    void setChoice(const LatencyChoice &choice) { m_choice = choice; }
    // A pipeline described in full by its user (ORVEX_PIPELINE) keeps the latencies it names.
    void leaveAlone() { m_active = false; }
    // The latency in use; 0 where the pipeline is left alone.
    int latencyMs() const { return m_active ? m_choice.latencyMs() : 0; }
    bool isFixed() const { return m_choice.isFixed(); }

    // Applies the latency in use to a pipeline with jitter buffers (or rtpbin); before it plays and
    // after every change.
    void apply(GstElement *pipeline, const char *why) const;
    // One sample of the pipeline's jitter buffers (their mean jitter and packets found too late)
    // at nowMs: a changed latency is applied at once.
    void follow(GstElement *pipeline, qint64 nowMs, double jitterMs, qint64 latePackets);

private:
    LatencyChoice m_choice;
    bool m_active = true;
};
