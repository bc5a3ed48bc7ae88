/*
 * Holds back the packets of a new RTP source until two of them arrive in sequence. The pad probe
 * passes each RTP packet to admit(), which looks for its SSRC among the admitted sources, then
 * among the candidates, and moves a candidate over once it qualifies and makeRoom() finds a place.
 * The packet that lets a source in also brings back the one kept before it, which the probe pushes
 * first to preserve their order.
 */
#include "pipeline/network/sourcegate.h"

#include "pipeline/network/rtpheader.h"

#include <algorithm>

namespace {

// The socket's streaming thread.
GstPadProbeReturn source_gate_probe_cb(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const std::optional<RtpHeader> header = readRtpHeader(buffer);
    if (!header)
        return GST_PAD_PROBE_OK;
    // The source is already listed as admitted when this returns, so pushing the kept packet
    // through the same pad does not hold it back again.
    SourceGate::Admission admission =
        static_cast<SourceGate *>(data)->admit(header->ssrc, header->sequence, g_get_monotonic_time() / 1000, buffer);
    if (!admission.passes)
        return GST_PAD_PROBE_DROP;
    // The source is in now, so its kept packet passes this probe as it goes, ahead of this one.
    if (admission.keptBefore)
        gst_pad_push(pad, admission.keptBefore.release());
    return GST_PAD_PROBE_OK;
}

void release_source_gate(gpointer gate)
{
    delete static_cast<SourceGate *>(gate);
}
} // namespace

SourceGate::Admission SourceGate::admit(std::uint32_t ssrc, std::uint16_t sequence, std::int64_t nowMs,
                                        GstBuffer *packet)
{
    const auto hasSsrc = [ssrc](const Source &source) { return source.ssrc == ssrc; };
    const auto admitted = std::find_if(m_admitted.begin(), m_admitted.end(), hasSsrc);
    if (admitted != m_admitted.end()) {
        // An admitted source is no longer checked for sequence; each packet only renews its place.
        admitted->lastHeardMs = nowMs;
        return {true, nullptr};
    }

    // The gate needs a reference of its own, because dropping the packet gives up the stream's.
    const auto keep = [packet](Source &source) { source.lastPacket.reset(packet ? gst_buffer_ref(packet) : nullptr); };
    const auto candidate = std::find_if(m_candidates.begin(), m_candidates.end(), hasSsrc);
    if (candidate == m_candidates.end()) {
        if (m_candidates.size() >= candidateLimit) {
            const auto leastRecent = std::min_element(m_candidates.begin(), m_candidates.end(),
                [](const Source &a, const Source &b) { return a.lastHeardMs < b.lastHeardMs; });
            m_candidates.erase(leastRecent);
        }
        m_candidates.push_back({ssrc, sequence, nowMs, nullptr});
        keep(m_candidates.back());
        return {false, nullptr};
    }
    // A copy of the last packet (the same packet on a second path) neither helps nor hurts.
    const std::uint16_t step = std::uint16_t(sequence - candidate->lastSequence);
    // The 16-bit difference handles wrap-around: from 65534 to 1 is a step of 3, while a packet
    // one behind gives 65535, which is beyond largestStep.
    candidate->lastHeardMs = nowMs;
    if (step == 0)
        return {false, nullptr};
    candidate->lastSequence = sequence;
    // A jump, or a full list, makes this packet the new starting point, so the next one is
    // measured against it.
    if (step > largestStep || !makeRoom(nowMs)) {
        keep(*candidate);
        return {false, nullptr};
    }
    // The kept packet is taken out before the source moves, so an admitted source holds no buffer.
    GstBufferPtr kept = std::move(candidate->lastPacket);
    m_admitted.push_back(std::move(*candidate));
    m_candidates.erase(candidate);
    return {true, std::move(kept)};
}

// Whether a source can be let in, once those silent for idleMs are forgotten.
bool SourceGate::makeRoom(std::int64_t nowMs)
{
    // Idle sources are removed only when a candidate qualifies, so a silent source keeps its place
    // until then.
    m_admitted.erase(std::remove_if(m_admitted.begin(), m_admitted.end(),
                                    [nowMs](const Source &source) { return nowMs - source.lastHeardMs >= idleMs; }),
                     m_admitted.end());
    return m_admitted.size() < admittedLimit;
}

PadProbe add_source_gate(GstElement *rtpSource)
{
    const GstPadPtr pad(gst_element_get_static_pad(rtpSource, "src"));
    // The probe owns the new gate and frees it through release_source_gate; without a pad no gate
    // is created.
    return pad ? addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, source_gate_probe_cb, new SourceGate,
                             release_source_gate)
               : PadProbe();
}
