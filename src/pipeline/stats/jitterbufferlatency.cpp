/*
 * Sets a pipeline's jitter buffers to the latency that m_choice holds. follow hands the choice a
 * measured sample first and calls apply only when that changed the latency, so apply reads the new
 * value. While m_active is false, follow does not sample the choice either.
 */
#include "pipeline/stats/jitterbufferlatency.h"

#include "pipeline/gst/elementsearch.h"

#include <QDebug>
#include <algorithm>
#include <vector>

namespace {
bool holdsPackets(GstElement *element)
{
    return madeBy(element, "rtpjitterbuffer") || madeBy(element, "rtpbin");
}
} // namespace

void JitterBufferLatency::apply(GstElement *pipeline, const char *why) const
{
    const std::vector<GstElementPtr> holders = findElements(pipeline, holdsPackets);
    if (!m_active || holders.empty())
        return;
    const guint latency = guint(m_choice.latencyMs());
    for (const GstElementPtr &element : holders)
        g_object_set(element.get(), "latency", latency, nullptr);
    // Setting the property alone does not reach the sinks; they would go on with the latency
    // distributed before.
    gst_bin_recalculate_latency(GST_BIN(pipeline));
    qInfo().nospace() << "Latency " << latency << " ms (" << why << ")";
}

void JitterBufferLatency::follow(GstElement *pipeline, qint64 nowMs, double jitterMs, qint64 latePackets)
{
    if (!m_active || !m_choice.sample(nowMs, jitterMs, latePackets))
        return;
    const QByteArray why = QStringLiteral("measured jitter %1 ms, %2 packets too late, at least %3 ms")
                               .arg(jitterMs, 0, 'f', 1)
                               .arg(latePackets)
                               .arg(std::max(int(LatencyChoice::floorMs), m_choice.windowMs()))
                               .toUtf8();
    apply(pipeline, why.constData());
}
