#include "pipeline/audio/soundstreamname.h"

#include "pipeline/gst/elementsearch.h"
#include "pipeline/gst/gstowners.h"

namespace {
bool takesStreamProperties(GstElement *element)
{
    GParamSpec *property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "stream-properties");
    return property && property->value_type == GST_TYPE_STRUCTURE && (property->flags & G_PARAM_WRITABLE);
}

void nameSoundStream(GstElement *sink)
{
    const GstStructurePtr properties(gst_structure_new("props", "application.name", G_TYPE_STRING, "Orvex",
                                                       "application.icon_name", G_TYPE_STRING, "org.orvex.Orvex",
                                                       "media.role", G_TYPE_STRING, "video", nullptr));
    g_object_set(sink, "stream-properties", properties.get(), nullptr);
}

void deep_element_added_cb(GstBin *, GstBin *, GstElement *element, gpointer)
{
    if (takesStreamProperties(element))
        nameSoundStream(element);
}
} // namespace

SignalConnection nameSoundStreams(GstElement *pipeline)
{
    if (!GST_IS_BIN(pipeline))
        return SignalConnection();
    for (const GstElementPtr &sink : findElements(pipeline, takesStreamProperties))
        nameSoundStream(sink.get());
    return connectSignal(pipeline, "deep-element-added", G_CALLBACK(deep_element_added_cb), nullptr);
}
