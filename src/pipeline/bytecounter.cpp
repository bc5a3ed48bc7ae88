/*
 * Adds up the bytes leaving an element's source pad through a buffer probe, and separately draws
 * random byte counts.
 */
#include "pipeline/bytecounter.h"

#include <QRandomGenerator>

namespace {
// Streaming thread of the source.
GstPadProbeReturn byte_counter_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info))
        static_cast<ByteCounter *>(data)->fetch_add(gst_buffer_get_size(buffer), std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}
} // namespace

PadProbe add_byte_counter(GstElement *element, ByteCounter *counter)
{
    const GstPadPtr pad(gst_element_get_static_pad(element, "src"));
    // The probe keeps the bare pointer, so the counter must outlive it.
    return pad ? addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, byte_counter_probe_cb, counter) : PadProbe();
}

quint32 simulatedByteCount()
{
    // At most 32767 * 1000 = 32,767,000, well within 32 bits.
    return QRandomGenerator::global()->bounded(32768u) * 1000u;
}
