/*
 * Finds the sinks already in a pipeline, then listens for later ones, and passes both through
 * prepareSoundSink(). Buffer sizes and stream properties are applied independently, each only
 * where the element supports it.
 */
#include "pipeline/audio/soundstreamname.h"

#include "pipeline/gst/elementsearch.h"
#include "pipeline/gst/gstowners.h"

#include <gst/audio/gstaudiobasesink.h>

namespace {
// In microseconds: a 50 ms buffer made of five 10 ms segments. The 64-bit type matters, as
// g_object_set() reads these properties as gint64 from its variable arguments.
constexpr gint64 soundBufferUs = 50000;
constexpr gint64 soundSegmentUs = 10000;

bool takesStreamProperties(GstElement *element)
{
    GParamSpec *property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "stream-properties");
    // The type is checked too, since a property of the same name need not hold a structure.
    return property && property->value_type == GST_TYPE_STRUCTURE && (property->flags & G_PARAM_WRITABLE);
}

void nameSoundStream(GstElement *sink)
{
    const GstStructurePtr properties(gst_structure_new("props", "application.name", G_TYPE_STRING, "Orvex",
                                                       "application.icon_name", G_TYPE_STRING, "org.orvex.Orvex",
                                                       "media.role", G_TYPE_STRING, "video", nullptr));
    g_object_set(sink, "stream-properties", properties.get(), nullptr);
}

bool isSoundSink(GstElement *element)
{
    return GST_IS_AUDIO_BASE_SINK(element) || takesStreamProperties(element);
}

void prepareSoundSink(GstElement *sink)
{
    if (GST_IS_AUDIO_BASE_SINK(sink))
        g_object_set(sink, "buffer-time", soundBufferUs, "latency-time", soundSegmentUs, nullptr);
    if (takesStreamProperties(sink))
        nameSoundStream(sink);
}

void deep_element_added_cb(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (isSoundSink(element))
        prepareSoundSink(element);
}
} // namespace

SignalConnection prepareSoundSinks(GstElement *pipeline)
{
    // Only a bin has the "deep-element-added" signal; anything else gets an empty connection.
    if (!GST_IS_BIN(pipeline))
        return SignalConnection();
    for (const GstElementPtr &sink : findElements(pipeline, isSoundSink))
        prepareSoundSink(sink.get());
    return connectSignal(pipeline, "deep-element-added", G_CALLBACK(deep_element_added_cb), nullptr);
}
