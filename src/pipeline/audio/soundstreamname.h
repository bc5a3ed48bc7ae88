#pragma once

#include "pipeline/gst/gstowners.h"

#include <gst/gst.h>

// Prepares the pipeline's sound sinks. Each holds 50 ms of sound in place of GStreamer's 200 ms:
// the pipeline's latency is that of its slowest branch, so a long sound buffer would hold the
// picture back as much. And each tells the sound server whose sound the pipeline plays: its sinks' streams carry the
// application.name "Orvex", the application.icon_name "org.orvex.Orvex" and the media.role
// "video", so that a volume mixer shows the viewer's name and icon beside its slider. PulseAudio's
// and PipeWire's sinks take them as their "stream-properties"; other sinks have no such property
// and are left alone. autoaudiosink makes its real sink only when it leaves NULL, inside itself,
// so the pipeline names each sink that appears in it from then on as well as those it holds now.
// Call before the pipeline leaves NULL; the pipeline's handler runs on whichever thread changes
// the state and carries no data. The result owns it.
[[nodiscard]] SignalConnection prepareSoundSinks(GstElement *pipeline);
