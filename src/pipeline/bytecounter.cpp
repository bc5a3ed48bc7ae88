#include "pipeline/bytecounter.h"

#include "pipeline/gstowners.h"

#include <QRandomGenerator>

namespace {
// Streaming thread of the source.
GstPadProbeReturn byte_counter_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info))
        static_cast<ByteCounter *>(data)->fetch_add(gst_buffer_get_size(buffer), std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn packet_counter_probe_cb(GstPad *, GstPadProbeInfo *, gpointer data)
{
    static_cast<ByteCounter *>(data)->fetch_add(1, std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

gulong add_counter(GstElement *element, GstPadProbeCallback probe, ByteCounter *counter)
{
    GstPadPtr pad(gst_element_get_static_pad(element, "src"));
    if (!pad)
        return 0;
    return gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, probe, counter, nullptr);
}
} // namespace

gulong add_byte_counter(GstElement *element, ByteCounter *counter)
{
    return add_counter(element, byte_counter_probe_cb, counter);
}

gulong add_packet_counter(GstElement *element, ByteCounter *counter)
{
    return add_counter(element, packet_counter_probe_cb, counter);
}

quint32 simulatedByteCount()
{
    return QRandomGenerator::global()->bounded(32768u) * 1000u;
}
