#pragma once

#include "pipeline/gst/gstowners.h"

#include <gst/gst.h>
#include <vector>

// The elements below pipeline, child bins included, for which wanted answers true, each with a
// reference of its own. A bin that changes meanwhile (rtpbin adds jitter buffers as streams
// arrive) is walked again from the start.
std::vector<GstElementPtr> findElements(GstElement *pipeline, bool (*wanted)(GstElement *));

// Whether the element was made by the factory of that name.
bool madeBy(GstElement *element, const char *factoryName);

// Whether the element's class calls it a video decoder.
bool isVideoDecoder(GstElement *element);
