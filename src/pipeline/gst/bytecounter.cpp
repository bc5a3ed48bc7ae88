/*
 * Counts what leaves an element's src pad with buffer probes: bytes, buffers, or the bytes of
 * first copies alone. Each add function looks up the pad, installs a callback and returns the
 * PadProbe that owns it. The callbacks add to an atomic counter and let every buffer pass. For
 * first copies, the probe reads SSRC and sequence number from the RTP header and asks FirstCopies,
 * whose table the sources share under a mutex.
 */
#include "pipeline/gst/bytecounter.h"

#include <QRandomGenerator>

namespace {
// Streaming thread of the source.
GstPadProbeReturn byte_counter_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    // Relaxed order is enough, as the addition stays atomic and no other data is published through
    // the counter.
    if (GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info))
        static_cast<ByteCounter *>(data)->fetch_add(gst_buffer_get_size(buffer), std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

// Streaming thread of the source.
GstPadProbeReturn packet_counter_probe_cb(GstPad *, GstPadProbeInfo *, gpointer data)
{
    static_cast<ByteCounter *>(data)->fetch_add(1, std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}

PadProbe add_counter(GstElement *element, GstPadProbeCallback probe, void *data)
{
    const GstPadPtr pad(gst_element_get_static_pad(element, "src"));
    return pad ? addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, probe, data) : PadProbe();
}

// A probe callback gets a single data pointer, so this carries two. It owns neither: both must
// outlive the probe.
struct FirstCopyCount {
    ByteCounter *counter;
    FirstCopies *copies;
};

// Streaming thread of the source.
GstPadProbeReturn first_copy_counter_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    const auto *count = static_cast<const FirstCopyCount *>(data);
    constexpr gsize rtpHeaderSize = 12;
    guint8 header[rtpHeaderSize];
    // The top two bits hold the RTP version: 0x80 >> 6 is 2. A buffer under 12 bytes or of another
    // version skips the copy check and is counted.
    const bool rtp = gst_buffer_extract(buffer, 0, header, rtpHeaderSize) == rtpHeaderSize && (header[0] >> 6) == 2;
    if (rtp) {
        // Header fields are in network byte order: bytes 0x12 and 0x34 give 0x1234.
        const quint16 sequence = quint16(header[2] << 8 | header[3]);
        const quint32 ssrc = quint32(header[8]) << 24 | quint32(header[9]) << 16 | quint32(header[10]) << 8 | header[11];
        if (!count->copies->isFirst(ssrc, sequence))
            return GST_PAD_PROBE_OK;
    }
    count->counter->fetch_add(gst_buffer_get_size(buffer), std::memory_order_relaxed);
    return GST_PAD_PROBE_OK;
}
} // namespace

bool FirstCopies::isFirst(quint32 ssrc, quint16 sequence)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_streams.find(ssrc);
    if (found == m_streams.end()) {
        // Emptying before the insert keeps the table to 16 entries; a stream dropped here starts a
        // new window with its next packet.
        if (m_streams.size() >= mostStreams)
            m_streams.clear();
        Stream &stream = m_streams[ssrc];
        stream.newest = sequence;
        stream.seen.set(sequence);
        return true;
    }
    Stream &stream = found->second;
    // The signed 16-bit difference survives wraparound: from 65535 to 2 is 3 ahead, so 0, 1 and 2
    // are cleared below; from 100 to 98 is -2, a late packet.
    const qint16 ahead = qint16(quint16(sequence - stream.newest));
    if (ahead > 0) {
        // The numbers newly in the window have not been seen in it.
        for (quint16 step = 1; step <= quint16(ahead); ++step)
            stream.seen.reset(quint16(stream.newest + step));
        stream.newest = sequence;
    } else if (stream.seen.test(sequence)) {
        return false;
    }
    // A late number whose bit is clear gets here too: after 100, the first 98 counts and the
    // second does not.
    stream.seen.set(sequence);
    return true;
}

PadProbe add_first_copy_byte_counter(GstElement *element, ByteCounter *counter, FirstCopies *copies)
{
    const GstPadPtr pad(gst_element_get_static_pad(element, "src"));
    if (!pad)
        return PadProbe();
    // The probe takes over the new struct, and the lambda deletes it.
    return addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, first_copy_counter_probe_cb,
                       new FirstCopyCount{counter, copies},
                       [](gpointer data) { delete static_cast<FirstCopyCount *>(data); });
}

PadProbe add_byte_counter(GstElement *element, ByteCounter *counter)
{
    return add_counter(element, byte_counter_probe_cb, counter);
}

PadProbe add_packet_counter(GstElement *element, ByteCounter *counter)
{
    return add_counter(element, packet_counter_probe_cb, counter);
}

quint32 simulatedByteCount()
{
    // The bound is exclusive, so the largest result is 32767000, well within 32 bits.
    return QRandomGenerator::global()->bounded(32768u) * 1000u;
}
