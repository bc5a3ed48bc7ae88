#pragma once

#include <QString>
#include <functional>
#include <gst/gst.h>

// Closed captions carried in the H.264 video: h264parse turns the caption SEI messages into
// caption meta on its buffers. A probe on the source pad of the pipeline's first h264parse
// decodes them (CEA-608 caption channel 1, else CEA-708 service 1) and calls `changed` with the caption text to show: once when
// the stream is first seen to carry captions, then whenever the text changes. `changed` runs on
// the video branch's streaming thread and must only post the text on. The probe and its decoder
// go with the pipeline. Returns false when the pipeline has no h264parse.
using CaptionsChanged = std::function<void(const QString &text)>;
bool watchCaptions(GstElement *pipeline, CaptionsChanged changed);
