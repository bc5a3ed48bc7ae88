#pragma once

#include "pipeline/gst/gstowners.h"

#include <functional>
#include <gst/gst.h>

// Watches the sink pad of a pipeline's "glsink" for the first buffer that reaches it: the stream
// shows a picture. Made and destroyed on the GUI thread; the probe runs on a streaming thread and
// is removed with this object, whether the pipeline is still there or not.
class FirstPictureProbe {
public:
    FirstPictureProbe() = default;
    // shown runs once, on the streaming thread, with no lock held: it must only post a fact.
    FirstPictureProbe(GstElement *pipeline, std::function<void()> shown);

    // Whether the pipeline has a "glsink" sink pad to watch.
    explicit operator bool() const { return bool(m_probe); }

private:
    PadProbe m_probe;
};
