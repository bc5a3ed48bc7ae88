#include "pipeline/video/videosinkpart.h"

#include "pipeline/video/colourconversion.h"
#include "pipeline/video/decoderbin.h"
#include "pipeline/video/eightbits.h"
#include "pipeline/gst/elementsearch.h"
#include "pipeline/video/videooutput.h"

#include <QDebug>
#include <QStringList>
#include <atomic>

namespace {
// Where the part begins: right after the video branch's last queue or decoder, or an element that
// is not a plain one-in, one-out step (a source, a demuxer).
bool endsReceivePart(GstElement *element)
{
    return madeBy(element, "queue") || madeBy(element, decoderBinFactoryName) || isVideoDecoder(element)
           || element->numsinkpads != 1 || element->numsrcpads != 1;
}

// Streaming thread of the held pad: everything goes while the part is out, and the decoded
// pictures are counted. The sticky events stay on the pad, marked for sending again.
GstPadProbeReturn drop_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
        ++*static_cast<std::atomic<int> *>(data);
    else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        *static_cast<std::atomic<int> *>(data) += int(gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info)));
    return GST_PAD_PROBE_DROP;
}

// The picture formats glcolorconvert takes, from its factory's sink template.
QStringList graphicsFormats()
{
    static const QStringList formats = [] {
        QStringList found;
        using FactoryPtr = std::unique_ptr<GstElementFactory, GstObjectDeleter>;
        const FactoryPtr factory(gst_element_factory_find("glcolorconvert"));
        if (!factory)
            return found;
        for (const GList *item = gst_element_factory_get_static_pad_templates(factory.get()); item; item = item->next) {
            auto *padTemplate = static_cast<GstStaticPadTemplate *>(item->data);
            if (padTemplate->direction != GST_PAD_SINK)
                continue;
            const GstCapsPtr caps(gst_static_caps_get(&padTemplate->static_caps));
            for (guint i = 0; i < gst_caps_get_size(caps.get()); ++i) {
                const GValue *format = gst_structure_get_value(gst_caps_get_structure(caps.get(), i), "format");
                if (format && G_VALUE_HOLDS_STRING(format))
                    found << QString::fromUtf8(g_value_get_string(format));
                for (guint j = 0; format && GST_VALUE_HOLDS_LIST(format) && j < gst_value_list_get_size(format); ++j)
                    found << QString::fromUtf8(g_value_get_string(gst_value_list_get_value(format, j)));
            }
        }
        found.removeDuplicates();
        return found;
    }();
    return formats;
}
// The element that feeds element's sink pad, or null.
GstElementPtr feederOf(GstElement *element)
{
    const GstPadPtr sinkPad(gst_element_get_static_pad(element, "sink"));
    const GstPadPtr feederPad(sinkPad ? gst_pad_get_peer(sinkPad.get()) : nullptr);
    return GstElementPtr(feederPad ? gst_pad_get_parent_element(feederPad.get()) : nullptr);
}

// Puts videoconvertscale "windowscale", capsfilter "windowsize" and an appsink "glsink" in place of
// upload and graphicsSink, whose feeder is feeder; false where an element cannot be made or linked.
// After a feeder that is a videoconvert, orvexeightbits "windowdepth" (eightbits.h) brings deep
// pictures to 8 bits first, which the converter's fast paths then make the window's RGB: a third
// of the cost of converting a 10-bit picture in one pass.
bool replaceWithImageSink(GstElement *feeder, GstElement *upload, GstElement *graphicsSink)
{
    const GstElementPtr parent(GST_ELEMENT(gst_object_get_parent(GST_OBJECT(graphicsSink))));
    if (!parent)
        return false;
    gst_element_unlink_many(feeder, upload, graphicsSink, nullptr);
    gst_bin_remove_many(GST_BIN(parent.get()), upload, graphicsSink, nullptr);
    GstElement *scaler = gst_element_factory_make("videoconvertscale", "windowscale");
    GstElement *sizeFilter = gst_element_factory_make("capsfilter", "windowsize");
    GstElement *sink = gst_element_factory_make("appsink", "glsink");
    const GstElementPtr made[] = {adoptFloating(scaler), adoptFloating(sizeFilter), adoptFloating(sink)};
    if (!scaler || !sizeFilter || !sink)
        return false;
    const GstCapsPtr anySize(gst_caps_from_string(imageOutputCaps(0, 0).toUtf8().constData()));
    g_object_set(sizeFilter, "caps", anySize.get(), nullptr);
    // The newest picture only: one that the window has not drawn yet is replaced by the next.
    g_object_set(sink, "sync", TRUE, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(parent.get()), scaler, sizeFilter, sink, nullptr);
    if (madeBy(feeder, "videoconvert")) {
        registerEightBits();
        const GstElementPtr eightBits = adoptFloating(gst_element_factory_make(eightBitsFactoryName, "windowdepth"));
        if (!eightBits || !gst_bin_add(GST_BIN(parent.get()), eightBits.get())
            || !gst_element_link(feeder, eightBits.get()))
            return false;
        feeder = eightBits.get();
    }
    return gst_element_link_many(feeder, scaler, sizeFilter, sink, nullptr);
}
} // namespace

bool fitVideoSinkToWindowOutput(GstElement *pipeline)
{
    if (windowVideoOutput() != VideoOutput::Image || !GST_IS_BIN(pipeline))
        return true;
    const GstElementPtr graphicsSink(gst_bin_get_by_name(GST_BIN(pipeline), "glsink"));
    if (!graphicsSink)
        return true;
    const GstElementPtr upload = feederOf(graphicsSink.get());
    const GstElementPtr feeder = upload ? feederOf(upload.get()) : nullptr;
    if (!madeBy(graphicsSink.get(), "qmlglsink") || !upload || !madeBy(upload.get(), "glupload") || !feeder
        || !replaceWithImageSink(feeder.get(), upload.get(), graphicsSink.get())) {
        qWarning() << "The pipeline's video sink cannot become the image output's: the window cannot show its pictures";
        return false;
    }
    return true;
}

VideoSinkPart::VideoSinkPart(GstElement *pipeline) : m_pipeline(pipeline)
{
    GstElementPtr element(GST_IS_BIN(pipeline) ? gst_bin_get_by_name(GST_BIN(pipeline), "glsink") : nullptr);
    while (element) {
        const GstPadPtr sinkPad(gst_element_get_static_pad(element.get(), "sink"));
        GstPadPtr feederPad(sinkPad ? gst_pad_get_peer(sinkPad.get()) : nullptr);
        m_elements.push_back(std::move(element));
        GstElementPtr feeder(feederPad ? gst_pad_get_parent_element(feederPad.get()) : nullptr);
        if (!feeder) {
            m_elements.clear(); // an unlinked sink: nothing to hold back
            return;
        }
        if (endsReceivePart(feeder.get())) {
            m_heldPad = std::move(feederPad);
            break;
        }
        element = std::move(feeder);
    }
    if (!m_heldPad)
        return;
    for (const GstElementPtr &part : m_elements)
        gst_element_set_locked_state(part.get(), TRUE);
    auto *heldPictures = new std::atomic<int>(0);
    m_heldPictures = heldPictures;
    m_hold = addPadProbe(m_heldPad.get(), GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM, drop_cb, heldPictures,
                         [](gpointer data) { delete static_cast<std::atomic<int> *>(data); });
}

QString VideoSinkPart::heldFormat() const
{
    const GstCapsPtr caps(gst_pad_get_current_caps(m_heldPad.get()));
    const gchar *format = caps && gst_caps_get_size(caps.get()) > 0
                              ? gst_structure_get_string(gst_caps_get_structure(caps.get(), 0), "format")
                              : nullptr;
    return QString::fromUtf8(format);
}

bool VideoSinkPart::insertGraphicsConverter()
{
    if (m_elements.size() < 2 || !madeBy(m_elements[1].get(), "glupload"))
        return false;
    GstElementPtr converter = adoptFloating(gst_element_factory_make("glcolorconvert", nullptr));
    const GstElementPtr parent(GST_ELEMENT(gst_object_get_parent(GST_OBJECT(m_elements[0].get()))));
    if (!converter || !parent || !gst_bin_add(GST_BIN(parent.get()), converter.get()))
        return false;
    GstElement *upload = m_elements[1].get();
    GstElement *sink = m_elements[0].get();
    gst_element_unlink(upload, sink);
    if (!gst_element_link_many(upload, converter.get(), sink, nullptr)) {
        gst_element_unlink(upload, converter.get());
        gst_bin_remove(GST_BIN(parent.get()), converter.get());
        gst_element_link(upload, sink);
        return false;
    }
    m_elements.insert(m_elements.begin() + 1, std::move(converter));
    return true;
}

bool VideoSinkPart::join(const QString &glRenderer)
{
    if (m_joinTried)
        return !m_hold;
    m_joinTried = true;
    if (!m_hold)
        return true;
    const QString format = heldFormat();
    ColourConversion conversion = chooseColourConversion(glRenderer, format, graphicsFormats(),
                                                         qEnvironmentVariable("ORVEX_COLOUR_CONVERSION"));
    if (conversion == ColourConversion::Graphics && !insertGraphicsConverter())
        conversion = ColourConversion::Cpu;
    qInfo().nospace().noquote() << "The window's video sink joins with colour conversion on the "
                      << colourConversionText(conversion) << " (renderer "
                      << (glRenderer.isEmpty() ? QStringLiteral("unknown") : glRenderer) << ", picture "
                      << (format.isEmpty() ? QStringLiteral("not yet decoded") : format) << ", "
                      << m_heldPictures->load() << " pictures decoded before)";

    // The sink has no preroll of its own to wait for in a pipeline that already plays.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(m_elements.front().get()), "async"))
        g_object_set(m_elements.front().get(), "async", FALSE, nullptr);
    // Sink first: it answers the others' questions for the OpenGL context.
    for (const GstElementPtr &element : m_elements) {
        gst_element_set_locked_state(element.get(), FALSE);
        if (!gst_element_sync_state_with_parent(element.get())) {
            qWarning() << "The window's video sink cannot start:" << GST_OBJECT_NAME(element.get()) << "refused";
            return false;
        }
    }
    m_hold.reset();
    m_heldPictures = nullptr;
    // The decoder chooses its output buffers again, now that the part answers the allocation query.
    const GstPadPtr partSink(gst_pad_get_peer(m_heldPad.get()));
    if (partSink)
        gst_pad_push_event(partSink.get(), gst_event_new_reconfigure());
    // With the sink's branch counted, the pipeline's latency covers the decoder too.
    gst_bin_recalculate_latency(GST_BIN(m_pipeline));
    return true;
}
