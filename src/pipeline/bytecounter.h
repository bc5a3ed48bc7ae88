#pragma once

#include "pipeline/gstowners.h"

#include <QtGlobal>
#include <atomic>
#include <gst/gst.h>

using ByteCounter = std::atomic<guint64>;

// Adds a buffer probe to element's "src" pad that adds the size of every buffer to counter and
// lets the buffer pass. The probe runs on the element's streaming thread and stays until its owner,
// the result, goes; counter must outlive the owner. The owner holds nothing when there is no pad.
[[nodiscard]] PadProbe add_byte_counter(GstElement *element, ByteCounter *counter);

// The low 32 bits of a counter, as the statistics signal carries them.
inline quint32 lowBits(const ByteCounter &counter)
{
    return static_cast<quint32>(counter.load(std::memory_order_relaxed) & 0xffffffffu);
}

// A made-up byte count for simulated statistics: a whole number from 0 to 32767, times 1000.
// Any thread.
quint32 simulatedByteCount();
