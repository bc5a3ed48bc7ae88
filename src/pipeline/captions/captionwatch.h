#pragma once

#include "pipeline/gst/gstowners.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <gst/gst.h>

// One caption track a stream carries: its key ("CC1" to "CC4" for the CEA-608 caption channels,
// "S1" to "S6" for the CEA-708 services) and the caption it shows now (empty while none shows).
struct CaptionTrack {
    QString key;
    QString text;
};
using CaptionTracks = QVector<CaptionTrack>;

// Closed captions carried in the H.264 video: h264parse turns the caption SEI messages into
// caption meta on its buffers. A probe on the source pad of the pipeline's first h264parse
// decodes them and calls `changed` with every track the stream carries: once when the stream is
// first seen to carry captions, then whenever a track appears or its text changes. `changed` runs
// on the video branch's streaming thread and must only post the tracks on. The result owns the
// probe (and with it its decoders); it holds none when the pipeline has no h264parse.
using CaptionsChanged = std::function<void(const CaptionTracks &tracks)>;
[[nodiscard]] PadProbe watchCaptions(GstElement *pipeline, CaptionsChanged changed);

// The languages of the caption tracks, from the caption service descriptor of the transport
// stream's program map (captionservices.h): a probe on the source pad of the pipeline's first
// rtpmp2tdepay calls `changed` with them (track key to language) whenever they change, on that
// element's streaming thread; `changed` must only post them on. The result owns the probe; it
// holds none without rtpmp2tdepay.
using CaptionLanguagesChanged = std::function<void(const QHash<QString, QString> &languages)>;
[[nodiscard]] PadProbe watchCaptionLanguages(GstElement *pipeline, CaptionLanguagesChanged changed);
