#pragma once

#include <QString>
#include <glib.h>

// Loads the GStreamer plugins that a stream kind's pipeline is built from (the decoders above
// all) on the thread that runs context, so that they load while the GUI thread loads the window
// and the pipeline is then built without waiting for them. protocol: "fec", "rtp" or "passthrough".
void preloadPipelinePlugins(GMainContext *context, const QString &protocol);
