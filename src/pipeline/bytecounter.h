#pragma once

#include <QtGlobal>
#include <atomic>
#include <gst/gst.h>

using ByteCounter = std::atomic<guint64>;

// Adds a buffer probe to element's "src" pad that adds the size of every buffer to counter and
// lets the buffer pass. The probe runs on the element's streaming thread and stays for the life
// of the pipeline; counter must outlive the pipeline. Returns the probe id, 0 when there is no pad.
gulong add_byte_counter(GstElement *element, ByteCounter *counter);

// The same, counting buffers (one RTP packet each, as a udpsrc pushes them) in place of bytes.
gulong add_packet_counter(GstElement *element, ByteCounter *counter);

// The low 32 bits of a counter, as the statistics signal carries them.
inline quint32 lowBits(const ByteCounter &counter)
{
    return static_cast<quint32>(counter.load(std::memory_order_relaxed) & 0xffffffffu);
}

// A made-up byte count for simulated statistics: a whole number from 0 to 32767, times 1000.
// Any thread.
quint32 simulatedByteCount();
