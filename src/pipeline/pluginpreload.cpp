#include "pipeline/pluginpreload.h"

#include "pipeline/gstowners.h"

#include <gst/gst.h>

namespace {
// The elements of each kind's pipeline that live in plugins, the Qt sink excepted: its plugin
// registers QML types and is loaded by the GUI thread.
const char *const passthroughElements[] = {"udpsrc", "rtpjitterbuffer", "rtpmp2tdepay", "tsdemux", "h264parse",
                                           "avdec_h264", "videoconvert", "glupload", "aacparse", "avdec_aac",
                                           "audioconvert", "volume", "autoaudiosink", nullptr};
const char *const fecElements[] = {"udpsrc", "rtpbin", "rtpulpfecdec", "rtpvp8depay", "vp8dec", "rtpopusdepay",
                                   "opusdec", "videoconvert", "videoscale", "glupload", "audioconvert",
                                   "audioresample", "volume", "autoaudiosink", nullptr};

// Runs on the context's thread. GStreamer's plugin loader serialises this with any load that the
// GUI thread starts meanwhile.
gboolean loadPlugins(gpointer data)
{
    for (auto name = static_cast<const char *const *>(data); *name; ++name) {
        using FeaturePtr = std::unique_ptr<GstPluginFeature, GstObjectDeleter>;
        const FeaturePtr factory(GST_PLUGIN_FEATURE(gst_element_factory_find(*name)));
        if (factory)
            FeaturePtr(gst_plugin_feature_load(factory.get()));
    }
    return G_SOURCE_REMOVE;
}
} // namespace

void preloadPipelinePlugins(GMainContext *context, const QString &protocol)
{
    const char *const *names = protocol == QLatin1String("fec") ? fecElements : passthroughElements;
    GSource *source = g_idle_source_new();
    g_source_set_callback(source, loadPlugins, const_cast<char **>(names), nullptr);
    g_source_attach(source, context);
    g_source_unref(source);
}
