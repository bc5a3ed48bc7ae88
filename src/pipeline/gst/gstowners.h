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
struct GstBufferDeleter {
    void operator()(GstBuffer *buffer) const { if (buffer) gst_buffer_unref(buffer); }
};
struct GstSampleDeleter {
    void operator()(GstSample *sample) const { if (sample) gst_sample_unref(sample); }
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
// An attached GSource is removed from its context as well as released.
struct GSourceDeleter {
    void operator()(GSource *source) const
    {
        if (source) {
            g_source_destroy(source);
            g_source_unref(source);
        }
    }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectDeleter>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectDeleter>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectDeleter>;
using GstClockPtr = std::unique_ptr<GstClock, GstObjectDeleter>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsDeleter>;
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageDeleter>;
using GstBufferPtr = std::unique_ptr<GstBuffer, GstBufferDeleter>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using GObjectPtr = std::unique_ptr<GObject, GObjectDeleter>;
using GstIteratorPtr = std::unique_ptr<GstIterator, GstIteratorDeleter>;
using GstStructurePtr = std::unique_ptr<GstStructure, GstStructureDeleter>;
using GstPluginFeatureListPtr = std::unique_ptr<GList, GstPluginFeatureListDeleter>;
using GSourcePtr = std::unique_ptr<GSource, GSourceDeleter>;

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

// Owns what is attached to a GObject under an id (a pad probe, a signal handler): detaches it when
// the owner goes, whichever of the owner and the object goes first. It keeps only a weak reference,
// so the object goes when its other owners let it go, and what was attached with it. Move-only;
// the owner is used on one thread at a time, the object may go on any.
template <void (*detach)(gpointer object, gulong id)>
class Attachment {
public:
    Attachment() { g_weak_ref_init(&m_object, nullptr); }
    // Takes over an id just returned for object; 0 owns nothing.
    Attachment(gpointer object, gulong id) : m_id(object ? id : 0) { g_weak_ref_init(&m_object, m_id ? object : nullptr); }
    ~Attachment()
    {
        reset();
        g_weak_ref_clear(&m_object);
    }
    Attachment(Attachment &&other) noexcept : Attachment() { take(other); }
    Attachment &operator=(Attachment &&other) noexcept
    {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

    void reset()
    {
        if (m_id != 0) {
            const GObjectPtr object(G_OBJECT(g_weak_ref_get(&m_object)));
            if (object)
                detach(object.get(), m_id);
        }
        m_id = 0;
        g_weak_ref_set(&m_object, nullptr);
    }
    explicit operator bool() const { return m_id != 0; }

private:
    void take(Attachment &other)
    {
        const GObjectPtr object(G_OBJECT(g_weak_ref_get(&other.m_object)));
        g_weak_ref_set(&m_object, object.get());
        m_id = other.m_id;
        other.m_id = 0;
        g_weak_ref_set(&other.m_object, nullptr);
    }

    GWeakRef m_object;
    gulong m_id = 0;
};

inline void removePadProbe(gpointer pad, gulong id)
{
    gst_pad_remove_probe(GST_PAD(pad), id);
}

inline void disconnectSignalHandler(gpointer instance, gulong id)
{
    if (g_signal_handler_is_connected(instance, id))
        g_signal_handler_disconnect(instance, id);
}

// A pad probe. Its callback never returns GST_PAD_PROBE_REMOVE: only the owner removes it. Its
// data's destroy notify runs once no callback uses the data any more.
using PadProbe = Attachment<removePadProbe>;
// A GObject signal handler.
using SignalConnection = Attachment<disconnectSignalHandler>;

[[nodiscard]] inline PadProbe addPadProbe(GstPad *pad, GstPadProbeType mask, GstPadProbeCallback callback,
                                          gpointer data, GDestroyNotify destroyData = nullptr)
{
    return PadProbe(pad, gst_pad_add_probe(pad, mask, callback, data, destroyData));
}

[[nodiscard]] inline SignalConnection connectSignal(gpointer instance, const char *signal, GCallback handler,
                                                    gpointer data)
{
    return SignalConnection(instance, g_signal_connect(instance, signal, handler, data));
}
