/*
 * Searches a bin and its child bins for elements a predicate accepts, and offers checks by factory
 * name and by class metadata.
 */
#include "pipeline/gst/elementsearch.h"

#include <cstring>

std::vector<GstElementPtr> findElements(GstElement *pipeline, bool (*wanted)(GstElement *))
{
    std::vector<GstElementPtr> found;
    if (!GST_IS_BIN(pipeline))
        return found;
    GstIteratorPtr iterator(gst_bin_iterate_recurse(GST_BIN(pipeline)));
    GValue item = G_VALUE_INIT;
    for (;;) {
        const GstIteratorResult result = gst_iterator_next(iterator.get(), &item);
        if (result == GST_ITERATOR_OK) {
            auto *element = GST_ELEMENT(g_value_get_object(&item));
            // The reference held by item goes with the reset below, so the result takes its own.
            if (wanted(element))
                found.emplace_back(GST_ELEMENT(gst_object_ref(element)));
            g_value_reset(&item);
        } else if (result == GST_ITERATOR_RESYNC) {
            // The walk restarts, and elements kept from the first pass would be listed twice.
            found.clear();
            gst_iterator_resync(iterator.get());
        } else {
            break;
        }
    }
    // The iterator initialises item on its first element; after an empty bin there is nothing to
    // unset.
    if (G_IS_VALUE(&item))
        g_value_unset(&item);
    return found;
}

bool madeBy(GstElement *element, const char *factoryName)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), factoryName) == 0;
}

bool isVideoDecoder(GstElement *element)
{
    // Both words are sought anywhere in the text, so "Codec/Decoder/Video" matches, as does a
    // longer class.
    const gchar *klass = gst_element_class_get_metadata(GST_ELEMENT_GET_CLASS(element), GST_ELEMENT_METADATA_KLASS);
    return klass && std::strstr(klass, "Decoder") && std::strstr(klass, "Video");
}
