/*
 * Taps two points of a running pipeline with buffer probes and reports captions and their
 * languages through callbacks. Each watch function fills a heap-allocated state object with its
 * callback and hands it to watchFirst, which ties its lifetime to the probe. From then on the
 * streaming thread alone uses that state: it feeds each buffer's data to the decoders and calls
 * back only when something changed. Buffers pass on unaltered in either case.
 */
#include "pipeline/captions/captionwatch.h"

#include "pipeline/captions/captionservices.h"
#include "pipeline/captions/cea608decoder.h"
#include "pipeline/captions/cea708decoder.h"
#include "pipeline/gst/elementsearch.h"
#include "pipeline/gst/gstowners.h"

#include <array>
#include <memory>
#include <gst/video/video.h>

namespace {
// The CEA-608 caption channels and the CEA-708 services, in that order.
struct CaptionWatch {
    // The decoder at index i handles channel i + 1; tracks() relies on this to build the keys, so
    // index 2 becomes "CC3".
    std::array<Cea608Decoder, 4> channels{Cea608Decoder(1), Cea608Decoder(2), Cea608Decoder(3), Cea608Decoder(4)};
    Cea708Decoder services;
    CaptionsChanged changed;
    int announcedTracks = 0;

    // Must count by the same tests as tracks(). The decoders do not take back a track once seen,
    // so the count only grows and a different count means a new track.
    int trackCount() const
    {
        int count = 0;
        for (const Cea608Decoder &channel : channels)
            count += channel.hasCaptions() ? 1 : 0;
        for (int service = Cea708Decoder::firstService; service <= Cea708Decoder::lastService; ++service)
            count += services.carries(service) ? 1 : 0;
        return count;
    }
    CaptionTracks tracks() const
    {
        CaptionTracks carried;
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].hasCaptions())
                carried.append({QStringLiteral("CC%1").arg(i + 1), channels[i].text()});
        }
        for (int service = Cea708Decoder::firstService; service <= Cea708Decoder::lastService; ++service) {
            if (services.carries(service))
                carried.append({QStringLiteral("S%1").arg(service), services.text(service)});
        }
        return carried;
    }
};

// Leaves layout unset when it returns false, so the caller must skip that caption data.
bool layoutOf(GstVideoCaptionType type, CaptionLayout &layout)
{
    switch (type) {
    case GST_VIDEO_CAPTION_TYPE_CEA608_RAW: layout = CaptionLayout::Cea608Raw; return true;
    case GST_VIDEO_CAPTION_TYPE_CEA608_S334_1A: layout = CaptionLayout::Cea608S334_1A; return true;
    case GST_VIDEO_CAPTION_TYPE_CEA708_RAW: layout = CaptionLayout::Cea708CcData; return true;
    case GST_VIDEO_CAPTION_TYPE_CEA708_CDP: layout = CaptionLayout::Cea708Cdp; return true;
    default: return false;
    }
}

// Streaming thread of the video branch; the watch is this probe's alone.
GstPadProbeReturn caption_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    auto *watch = static_cast<CaptionWatch *>(data);
    bool changed = false;
    gpointer state = nullptr;
    // A buffer can carry several caption metas; state keeps the place between calls and has to
    // start as null.
    while (GstMeta *meta = gst_buffer_iterate_meta_filtered(buffer, &state, GST_VIDEO_CAPTION_META_API_TYPE)) {
        const auto *caption = reinterpret_cast<const GstVideoCaptionMeta *>(meta);
        CaptionLayout layout;
        if (!layoutOf(caption->caption_type, layout))
            continue;
        // Every decoder gets the same data and picks out its own part. In cc_data, a triplet
        // starting 0xFC (valid, type 0) concerns CC1 and CC2, while 0xFF (valid, type 3) starts a
        // CEA-708 packet. The feed calls stand left of || so that none is skipped after a change.
        for (Cea608Decoder &channel : watch->channels)
            changed = feedCaptionData(channel, layout, caption->data, caption->size) || changed;
        changed = feedCea708Data(watch->services, layout, caption->data, caption->size) || changed;
    }
    const int carried = watch->trackCount();
    // The count matters apart from changed: a track's first command may show no text, yet the
    // count going from 0 to 1 still announces it, with empty text.
    if (carried > 0 && (changed || carried != watch->announcedTracks)) {
        watch->announcedTracks = carried;
        watch->changed(watch->tracks());
    }
    return GST_PAD_PROBE_OK;
}

bool isH264Parser(GstElement *element)
{
    return madeBy(element, "h264parse");
}

bool isTransportStreamDepayloader(GstElement *element)
{
    return madeBy(element, "rtpmp2tdepay");
}

struct LanguageWatch {
    CaptionServices services;
    CaptionLanguagesChanged changed;
};

// Streaming thread of the depayloader; the watch is this probe's alone.
GstPadProbeReturn caption_languages_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    auto *watch = static_cast<LanguageWatch *>(data);
    const bool changed = watch->services.addPackets(map.data, map.size);
    // The mapped bytes are finished with here; the callback below needs only the languages that
    // services keeps.
    gst_buffer_unmap(buffer, &map);
    if (changed)
        watch->changed(watch->services.languages());
    return GST_PAD_PROBE_OK;
}
} // namespace

namespace {
// Puts a buffer probe with watch (which goes with the probe) on the source pad of the pipeline's
// first element that made accepts; none, and the watch deleted, where there is none.
template <typename Watch>
PadProbe watchFirst(GstElement *pipeline, bool (*made)(GstElement *), GstPadProbeCallback probe, std::unique_ptr<Watch> watch)
{
    const std::vector<GstElementPtr> elements = findElements(pipeline, made);
    // gst_element_get_static_pad returns a new reference, which GstPadPtr holds until the function
    // ends.
    const GstPadPtr pad(elements.empty() ? nullptr : gst_element_get_static_pad(elements.front().get(), "src"));
    if (!pad)
        return PadProbe();
    // release() gives the watch up to the probe, whose destroy callback deletes it. The probe
    // function casts the bare pointer back without a check, so it must be paired with the Watch
    // type it expects.
    return addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, probe, watch.release(),
                       [](gpointer data) { delete static_cast<Watch *>(data); });
}
} // namespace

PadProbe watchCaptions(GstElement *pipeline, CaptionsChanged changed)
{
    auto watch = std::make_unique<CaptionWatch>();
    // Set before the probe is added, since a buffer may reach the probe at once on another thread.
    // The callback must not be empty, as the probe calls it untested.
    watch->changed = std::move(changed);
    return watchFirst(pipeline, isH264Parser, caption_probe_cb, std::move(watch));
}

PadProbe watchCaptionLanguages(GstElement *pipeline, CaptionLanguagesChanged changed)
{
    auto watch = std::make_unique<LanguageWatch>();
    watch->changed = std::move(changed);
    return watchFirst(pipeline, isTransportStreamDepayloader, caption_languages_probe_cb, std::move(watch));
}
