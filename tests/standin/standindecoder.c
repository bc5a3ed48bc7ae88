/* A stand-in for a graphics-chip video decoder, for tests only: it claims H.264 and VP8 streams
 * at a rank above the software decoders and the class of a hardware decoder, and then fails.
 * ORVEX_STANDIN_FAILURE chooses how: "error" (default) posts a decoding error and fails the flow on
 * the first buffer, as a decoder whose device gives up does; "silent" swallows every buffer and
 * produces no picture, as a stuck device does; "nostart" cannot open its device and fails to start.
 * Loaded through GST_PLUGIN_PATH. */

#include <gst/gst.h>
#include <string.h>

typedef struct {
    GstElement parent;
    GstPad *sinkpad;
    GstPad *srcpad;
} StandinDecoder;

typedef struct {
    GstElementClass parent_class;
} StandinDecoderClass;

G_DEFINE_TYPE(StandinDecoder, standin_decoder, GST_TYPE_ELEMENT)

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("video/x-h264, stream-format=(string)byte-stream, alignment=(string)au; video/x-vp8"));
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw, format=(string)NV12"));

static gboolean fails_as(const char *failure)
{
    return g_strcmp0(g_getenv("ORVEX_STANDIN_FAILURE"), failure) == 0;
}

static GstFlowReturn standin_chain(GstPad *pad, GstObject *parent, GstBuffer *buffer)
{
    (void)pad;
    gst_buffer_unref(buffer);
    if (fails_as("silent"))
        return GST_FLOW_OK;
    GST_ELEMENT_ERROR(parent, STREAM, DECODE, ("The stand-in decoder's device failed"), (NULL));
    return GST_FLOW_ERROR;
}

/* The stream's caps end here: nothing is ever decoded. */
static gboolean standin_sink_event(GstPad *pad, GstObject *parent, GstEvent *event)
{
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        gst_event_unref(event);
        return TRUE;
    }
    return gst_pad_event_default(pad, parent, event);
}

static GstStateChangeReturn standin_change_state(GstElement *element, GstStateChange transition)
{
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && fails_as("nostart")) {
        GST_ELEMENT_ERROR(element, RESOURCE, OPEN_READ, ("The stand-in decoder's device cannot be opened"), (NULL));
        return GST_STATE_CHANGE_FAILURE;
    }
    return GST_ELEMENT_CLASS(standin_decoder_parent_class)->change_state(element, transition);
}

static void standin_decoder_class_init(StandinDecoderClass *klass)
{
    GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
    element_class->change_state = standin_change_state;
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);
    gst_element_class_set_static_metadata(element_class, "Stand-in hardware video decoder",
                                          "Codec/Decoder/Video/Hardware", "Claims the stream, then fails",
                                          "Orvex tests");
}

static void standin_decoder_init(StandinDecoder *self)
{
    self->sinkpad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(self->sinkpad, standin_chain);
    gst_pad_set_event_function(self->sinkpad, standin_sink_event);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);
    self->srcpad = gst_pad_new_from_static_template(&src_template, "src");
    gst_element_add_pad(GST_ELEMENT(self), self->srcpad);
}

static gboolean plugin_init(GstPlugin *plugin)
{
    return gst_element_register(plugin, "standinhwdec", GST_RANK_PRIMARY + 10, standin_decoder_get_type());
}

#define PACKAGE "orvex-tests"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, standinhwdec, "Stand-in hardware video decoder for tests",
                  plugin_init, "1.0", "LGPL", PACKAGE, "https://example.invalid/")
