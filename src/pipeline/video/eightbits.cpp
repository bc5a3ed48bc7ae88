/*
 * Implements a GStreamer video filter that narrows planar 10- and 12-bit pictures to 8 bits and
 * lets 8-bit ones through untouched. The deepFormats table drives caps negotiation:
 * transformCaps() rewrites the format field of each structure through addFormats(), in either
 * direction. Once caps are settled, the base class passes the buffer on when both sides are equal,
 * or else calls transformFrame(). The element can be made by name after registerEightBits() has
 * run.
 */
#include "pipeline/video/eightbits.h"

#include "pipeline/gst/gstowners.h"

#include <gst/video/gstvideofilter.h>
#include <mutex>

const char *const eightBitsFactoryName = "orvexeightbits";

namespace {
struct DeepFormat {
    GstVideoFormat deep;
    GstVideoFormat eightBit;
};
// Both formats of a row share planes and chroma subsampling, which lets transformFrame() convert
// sample for sample without scaling.
constexpr DeepFormat deepFormats[] = {
    {GST_VIDEO_FORMAT_I420_10LE, GST_VIDEO_FORMAT_I420}, {GST_VIDEO_FORMAT_I420_12LE, GST_VIDEO_FORMAT_I420},
    {GST_VIDEO_FORMAT_I422_10LE, GST_VIDEO_FORMAT_Y42B}, {GST_VIDEO_FORMAT_I422_12LE, GST_VIDEO_FORMAT_Y42B},
    {GST_VIDEO_FORMAT_Y444_10LE, GST_VIDEO_FORMAT_Y444}, {GST_VIDEO_FORMAT_Y444_12LE, GST_VIDEO_FORMAT_Y444},
};

// Every 8-bit format the image output's converter takes as it comes, the planar 4:2:0 and 4:4:4
// ones first: where two come as near to a picture that neither this element nor the converter
// takes (a 10-bit semi-planar one, 16-bit grey), videoconvert ahead of it takes the one listed first.
#define EIGHT_BIT_FORMATS                                                                                      \
    "I420, Y444, Y42B, NV12, NV21, YV12, Y41B, NV16, NV24, YUY2, UYVY, YVYU, AYUV, v308, IYU2, BGRx, RGBx, xRGB, " \
    "xBGR, BGRA, RGBA, ARGB, ABGR, BGR, RGB, GRAY8"
// Has to name the same formats as the deep column above: one without a row would be offered
// downstream as itself, and the source template does not take it.
#define DEEP_FORMATS "I420_10LE, I420_12LE, I422_10LE, I422_12LE, Y444_10LE, Y444_12LE"

GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ " EIGHT_BIT_FORMATS ", " DEEP_FORMATS " }")));
GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ " EIGHT_BIT_FORMATS " }")));
} // namespace

GstVideoFormat eightBitFormatFor(GstVideoFormat format)
{
    for (const DeepFormat &row : deepFormats) {
        if (row.deep == format)
            return row.eightBit;
    }
    return GST_VIDEO_FORMAT_UNKNOWN;
}

struct OrvexEightBits {
    GstVideoFilter parent;
};
struct OrvexEightBitsClass {
    GstVideoFilterClass parentClass;
};

G_DEFINE_TYPE(OrvexEightBits, orvex_eight_bits, GST_TYPE_VIDEO_FILTER)

namespace {
// The formats a picture in format may become going towards direction's other side: a deep one
// becomes its 8-bit one downstream; an 8-bit one stays, and upstream may also come from the deep
// ones that become it.
void addFormats(GValue *list, const char *format, GstPadDirection direction)
{
    const GstVideoFormat known = gst_video_format_from_string(format);
    const auto add = [list](GstVideoFormat value) {
        GValue item = G_VALUE_INIT;
        g_value_init(&item, G_TYPE_STRING);
        g_value_set_string(&item, gst_video_format_to_string(value));
        gst_value_list_append_and_take_value(list, &item);
    };
    if (direction == GST_PAD_SINK) {
        const GstVideoFormat eightBit = eightBitFormatFor(known);
        // Unknown here means there is no row for the format, so it is kept: I420_10LE gives I420,
        // NV12 stays NV12.
        add(eightBit != GST_VIDEO_FORMAT_UNKNOWN ? eightBit : known);
        return;
    }
    // The format itself comes first, so a picture that needs no conversion is preferred: I420
    // gives I420, I420_10LE, I420_12LE.
    add(known);
    for (const DeepFormat &row : deepFormats) {
        if (row.eightBit == known)
            add(row.deep);
    }
}

// Streaming or application thread, as GstBaseTransform asks.
GstCaps *transformCaps(GstBaseTransform *, GstPadDirection direction, GstCaps *caps, GstCaps *filter)
{
    GstCaps *result = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        // Fields other than the format are copied unchanged, so size and frame rate must agree on
        // both sides; a structure without a format is kept whole.
        GstStructure *structure = gst_structure_copy(gst_caps_get_structure(caps, i));
        const GValue *format = gst_structure_get_value(structure, "format");
        if (format) {
            GValue formats = G_VALUE_INIT;
            gst_value_list_init(&formats, 4);
            if (G_VALUE_HOLDS_STRING(format))
                addFormats(&formats, g_value_get_string(format), direction);
            for (guint j = 0; GST_VALUE_HOLDS_LIST(format) && j < gst_value_list_get_size(format); ++j)
                addFormats(&formats, g_value_get_string(gst_value_list_get_value(format, j)), direction);
            gst_structure_take_value(structure, "format", &formats);
        }
        // Merging drops a structure the result already covers, as when I420 and I420_10LE both end
        // up as I420. It takes ownership of the copy.
        result = gst_caps_merge_structure(result, structure);
    }
    if (!filter)
        return result;
    // The filter goes first so that its order of preference survives; it stays the caller's, while
    // the unfiltered result is released here.
    GstCaps *filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    return filtered;
}

// Streaming thread. Samples of more than 8 bits, stored in 16, lose their lowest bits.
GstFlowReturn transformFrame(GstVideoFilter *, GstVideoFrame *in, GstVideoFrame *out)
{
    // Only deep pictures get here, as equal caps pass through. The shift is 2 for 10 bits and 4
    // for 12, so the full values 1023 and 4095 both become 255.
    const int shift = GST_VIDEO_FRAME_COMP_DEPTH(in, 0) - 8;
    for (guint plane = 0; plane < GST_VIDEO_FRAME_N_PLANES(in); ++plane) {
        // Plane and component numbers coincide in these planar formats; the chroma planes of
        // I420_10LE are half as wide and high as luma.
        const int width = GST_VIDEO_FRAME_COMP_WIDTH(in, plane);
        const int height = GST_VIDEO_FRAME_COMP_HEIGHT(in, plane);
        const auto *source = static_cast<const guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(in, plane));
        auto *target = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(out, plane));
        const int sourceStride = GST_VIDEO_FRAME_PLANE_STRIDE(in, plane);
        const int targetStride = GST_VIDEO_FRAME_PLANE_STRIDE(out, plane);
        for (int y = 0; y < height; ++y) {
            // Strides count bytes, so the offset is added before the cast to 16-bit samples; rows
            // may be padded past width.
            const auto *__restrict samples = reinterpret_cast<const guint16 *>(source + y * sourceStride);
            guint8 *__restrict row = target + y * targetStride;
            for (int x = 0; x < width; ++x) // vector instructions (CMakeLists.txt)
                row[x] = guint8(GUINT16_FROM_LE(samples[x]) >> shift);
        }
    }
    return GST_FLOW_OK;
}
} // namespace

static void orvex_eight_bits_class_init(OrvexEightBitsClass *klass)
{
    GstElementClass *elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);
    gst_element_class_add_static_pad_template(elementClass, &srcTemplate);
    gst_element_class_set_static_metadata(elementClass, "Eight bits a sample", "Filter/Converter/Video",
                                          "Brings planar pictures of 10 or 12 bits a sample to 8 bits", "Orvex");
    GstBaseTransformClass *transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->transform_caps = transformCaps;
    // Without this, 8-bit pictures would reach transformFrame(), which reads 16-bit samples.
    transformClass->passthrough_on_same_caps = TRUE;
    GST_VIDEO_FILTER_CLASS(klass)->transform_frame = transformFrame;
}

static void orvex_eight_bits_init(OrvexEightBits *) {}

void registerEightBits()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gst_element_register(nullptr, eightBitsFactoryName, GST_RANK_NONE, orvex_eight_bits_get_type());
    });
}
