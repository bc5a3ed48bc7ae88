#pragma once

#include "pipeline/gst/gstowners.h"

#include <QtGlobal>
#include <atomic>
#include <bitset>
#include <gst/gst.h>
#include <mutex>
#include <unordered_map>

using ByteCounter = std::atomic<guint64>;

// Adds a buffer probe to element's "src" pad that adds the size of every buffer to counter and
// lets the buffer pass. The probe runs on the element's streaming thread and stays until its owner,
// the result, goes; counter must outlive the owner. The owner holds nothing when there is no pad.
[[nodiscard]] PadProbe add_byte_counter(GstElement *element, ByteCounter *counter);

// Tells the first copy of each RTP packet from the copies that come after it over another path or
// interface: by SSRC and sequence number, over the last half of the sequence numbers. A sender
// that jumps ahead simply starts a new window. Any thread: the sources' streaming threads share it
// under its lock.
class FirstCopies {
public:
    bool isFirst(quint32 ssrc, quint16 sequence);

private:
    // More SSRCs than a stream has (a flood of made-up ones) start the table afresh.
    static constexpr size_t mostStreams = 16;
    struct Stream {
        quint16 newest = 0;
        std::bitset<65536> seen;
    };
    std::mutex m_lock;
    std::unordered_map<quint32, Stream> m_streams;
};

// The same as add_byte_counter for a source of RTP packets, counting each packet once however many
// copies of it the sources that share copies bring; what is no RTP packet counts as it comes.
[[nodiscard]] PadProbe add_first_copy_byte_counter(GstElement *element, ByteCounter *counter, FirstCopies *copies);

// The same as add_byte_counter, counting buffers (one RTP packet each, as a udpsrc pushes them) in place of bytes.
[[nodiscard]] PadProbe add_packet_counter(GstElement *element, ByteCounter *counter);

// A made-up byte count for simulated statistics: a whole number from 0 to 32767, times 1000.
// Any thread.
quint32 simulatedByteCount();
