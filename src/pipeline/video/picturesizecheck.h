#pragma once

#include "pipeline/gst/gstowners.h"

#include <cstddef>
#include <cstdint>
#include <gst/gst.h>
#include <optional>

// The largest picture the program takes from outside: its logos and the streams it decodes.
constexpr int pictureSideLimit = 8192;
constexpr std::int64_t picturePixelLimit = 16 * 1024 * 1024;

struct PictureSize {
    int width = 0;
    int height = 0;
};

bool isAllowedPictureSize(PictureSize size);

// The picture size a VP8 frame's header claims, when the frame is a keyframe (RFC 6386, 9.1);
// none for an interframe or a frame too short to say.
std::optional<PictureSize> vp8KeyframeSize(const std::uint8_t *frame, std::size_t size);

// Puts a check of the picture size on a video decoder's sink pad, before the decoder allocates
// anything for a picture: H.264 caps (h264parse's, from the SPS) and VP8 keyframes that claim a
// size past the limit are dropped there, with what follows them, until a stream of an allowed
// size starts again; one log line says so for each size refused. No error: the sender may
// correct itself, and a failover would find the same stream again. Streaming thread of upstream;
// the check's state goes with the probe.
[[nodiscard]] PadProbe add_picture_size_check(GstPad *decoderSink);
