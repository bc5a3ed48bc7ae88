#pragma once

#include <gst/gst.h>
#include <memory>

// Scoped owners for GStreamer and GLib references, so that no reference leaks on an early return.
struct GstObjectDeleter {
    void operator()(gpointer object) const { if (object) gst_object_unref(object); }
};
struct GstCapsDeleter {
    void operator()(GstCaps *caps) const { if (caps) gst_caps_unref(caps); }
};
struct GstMessageDeleter {
    void operator()(GstMessage *message) const { if (message) gst_message_unref(message); }
};
struct GErrorDeleter {
    void operator()(GError *error) const { if (error) g_error_free(error); }
};
struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GstIteratorDeleter {
    void operator()(GstIterator *iterator) const { if (iterator) gst_iterator_free(iterator); }
};
struct GstStructureDeleter {
    void operator()(GstStructure *structure) const { if (structure) gst_structure_free(structure); }
};
struct GstPluginFeatureListDeleter {
    void operator()(GList *features) const { gst_plugin_feature_list_free(features); }
};
struct GObjectDeleter {
    void operator()(gpointer object) const { if (object) g_object_unref(object); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectDeleter>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectDeleter>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectDeleter>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsDeleter>;
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GObjectPtr = std::unique_ptr<GObject, GObjectDeleter>;
using GstIteratorPtr = std::unique_ptr<GstIterator, GstIteratorDeleter>;
using GstStructurePtr = std::unique_ptr<GstStructure, GstStructureDeleter>;
using GstPluginFeatureListPtr = std::unique_ptr<GList, GstPluginFeatureListDeleter>;

// Owns a pipeline: takes it to the NULL state before releasing the last reference.
struct GstPipelineDeleter {
    void operator()(GstElement *pipeline) const
    {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
};
using GstPipelinePtr = std::unique_ptr<GstElement, GstPipelineDeleter>;

// Takes ownership of a floating reference (as element factories return) so the owner holds a
// normal one.
inline GstElementPtr adoptFloating(GstElement *element)
{
    return GstElementPtr(element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr);
}
