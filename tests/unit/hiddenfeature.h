#pragma once

#include "pipeline/gst/gstowners.h"

#include <gst/gst.h>
#include <memory>

// Hides a registry feature (an element factory) for the life of the object, as if its plugin
// were not installed.
class HiddenFeature {
public:
    explicit HiddenFeature(const char *name) : m_feature(gst_registry_lookup_feature(gst_registry_get(), name))
    {
        if (m_feature)
            gst_registry_remove_feature(gst_registry_get(), m_feature.get());
    }
    ~HiddenFeature()
    {
        if (m_feature)
            gst_registry_add_feature(gst_registry_get(), m_feature.get());
    }
    HiddenFeature(const HiddenFeature &) = delete;
    HiddenFeature &operator=(const HiddenFeature &) = delete;

private:
    std::unique_ptr<GstPluginFeature, GstObjectDeleter> m_feature;
};
