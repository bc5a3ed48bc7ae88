#pragma once

#include <cstdint>
#include <gst/gst.h>
#include <optional>

// What the probes on RTP sockets read of a packet's fixed header.
struct RtpHeader {
    std::uint16_t sequence;
    std::uint32_t ssrc;
};

// The header of an RTP packet (version 2, 12 bytes at least); none for a buffer that is no RTP
// packet. Any thread.
inline std::optional<RtpHeader> readRtpHeader(GstBuffer *buffer)
{
    constexpr gsize headerSize = 12;
    constexpr guint8 version = 2;
    guint8 header[headerSize];
    if (!buffer || gst_buffer_extract(buffer, 0, header, sizeof header) != sizeof header || header[0] >> 6 != version)
        return std::nullopt;
    return RtpHeader{std::uint16_t(header[2] << 8 | header[3]),
                     std::uint32_t(header[8]) << 24 | std::uint32_t(header[9]) << 16 | std::uint32_t(header[10]) << 8
                         | header[11]};
}
