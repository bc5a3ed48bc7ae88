/*
 * Decides from a stream's caps and, for VP8, from its keyframe headers whether data goes on to a
 * decoder. One PictureSizeCheck per probe carries the state from call to call: a caps event sets
 * the format and the verdict, a VP8 keyframe can change the verdict, and a buffer is passed or
 * dropped by the verdict last reached. The caps therefore have to come before the buffers they
 * describe, as they do on a GStreamer pad.
 */
#include "pipeline/video/picturesizecheck.h"

#include <QDebug>
#include <cstring>

bool isAllowedPictureSize(PictureSize size)
{
    // Both limits count: 8192x2048 is exactly 16777216 pixels and passes, while 8192x8192 keeps to
    // the side limit but has four times the pixels allowed.
    return size.width > 0 && size.height > 0 && size.width <= pictureSideLimit && size.height <= pictureSideLimit
           && std::int64_t(size.width) * size.height <= picturePixelLimit;
}

std::optional<PictureSize> vp8KeyframeSize(const std::uint8_t *frame, std::size_t size)
{
    // A frame tag of 3 bytes (bit 0 clear on a keyframe), the start code, then 14-bit width and
    // height, little-endian, each under 2 bits of scale.
    static const std::uint8_t startCode[] = {0x9d, 0x01, 0x2a};
    // The length is tested first, because the start code lies in bytes 3 to 5 and the size is read
    // up to byte 9.
    if (size < 10 || (frame[0] & 0x01) != 0 || std::memcmp(frame + 3, startCode, sizeof startCode) != 0)
        return std::nullopt;
    // Bytes 0x80 0x47 make 0x4780; the mask takes off the two scale bits and leaves 0x0780, a
    // width of 1920.
    return PictureSize{(frame[6] | frame[7] << 8) & 0x3fff, (frame[8] | frame[9] << 8) & 0x3fff};
}

namespace {
struct PictureSizeCheck {
    bool vp8 = false;
    // Kept between buffers, since an interframe carries no size and must share the fate of the
    // keyframe before it.
    bool refusing = false;
    PictureSize lastRefused;
};

// Whether the stream goes on at this size; logs a size refused once, until another is refused.
bool accept(PictureSizeCheck &check, PictureSize size)
{
    check.refusing = !isAllowedPictureSize(size);
    if (check.refusing && (size.width != check.lastRefused.width || size.height != check.lastRefused.height)) {
        // Not cleared when an allowed size follows, so the same size refused again later adds no
        // second line.
        check.lastRefused = size;
        qWarning().noquote() << QStringLiteral("Refusing a video stream of %1x%2 pixels before decoding it: "
                                               "more than %3 a side or %4 in all")
                                    .arg(size.width)
                                    .arg(size.height)
                                    .arg(pictureSideLimit)
                                    .arg(picturePixelLimit);
    }
    return !check.refusing;
}

GstPadProbeReturn picture_size_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto &check = *static_cast<PictureSizeCheck *>(data);
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        // Other events, such as a segment or the end of the stream, pass even while buffers are
        // being dropped.
        if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
            return GST_PAD_PROBE_OK;
        GstCaps *caps = nullptr;
        gst_event_parse_caps(event, &caps);
        const GstStructure *structure = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        check.vp8 = structure && gst_structure_has_name(structure, "video/x-vp8");
        PictureSize size;
        if (structure && gst_structure_get_int(structure, "width", &size.width)
            && gst_structure_get_int(structure, "height", &size.height))
            return accept(check, size) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
        // Caps without both sides end an earlier refusal: for VP8 the next keyframe decides, and
        // other formats pass.
        check.refusing = false;
        return GST_PAD_PROBE_OK;
    }
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (check.vp8 && buffer) {
        GstMapInfo map;
        std::optional<PictureSize> size;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            size = vp8KeyframeSize(map.data, map.size);
            gst_buffer_unmap(buffer, &map);
        }
        // With no size found, by an interframe or a failed mapping, the earlier verdict stands.
        if (size)
            accept(check, *size);
    }
    return check.refusing ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}
} // namespace

PadProbe add_picture_size_check(GstPad *decoderSink)
{
    return addPadProbe(decoderSink, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                       picture_size_probe_cb, new PictureSizeCheck,
                       [](gpointer data) { delete static_cast<PictureSizeCheck *>(data); });
}
