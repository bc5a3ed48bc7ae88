//            +------------------- orvexdecodebin -------------------+
//   sink --> | ghost "sink" --> decoder (hardware or software) --> ghost "src" | --> src
//            +------------------------------------------------------+
//
// A failed hardware decoder is taken out and the software decoder put in its place between the
// same two ghost pads; meanwhile the sink pad drops what arrives and answers upstream with OK.
// A probe on the sink pad drops a stream that claims a picture past the size limit
// (add_picture_size_check), so that no decoder allocates for it.

#include "pipeline/video/decoderbin.h"

#include "pipeline/video/decoderchoice.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/video/picturesizecheck.h"

#include <QDebug>
#include <cstring>
#include <mutex>

namespace {

qint64 nowMs()
{
    return g_get_monotonic_time() / 1000;
}

const char *codecText(VideoCodec codec)
{
    return codec == VideoCodec::H264 ? "h264" : "vp8";
}

// The stream as h264parse or rtpvp8depay hands it on.
GstCapsPtr streamCaps(VideoCodec codec)
{
    return GstCapsPtr(gst_caps_from_string(codec == VideoCodec::H264
                                               ? "video/x-h264, stream-format=(string)byte-stream, alignment=(string)au"
                                               : "video/x-vp8"));
}

// The video decoders the registry offers for the codec's stream.
std::vector<DecoderCandidate> offeredDecoders(VideoCodec codec)
{
    const GstPluginFeatureListPtr all(gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO, GST_RANK_NONE));
    const GstPluginFeatureListPtr fitting(
        gst_element_factory_list_filter(all.get(), streamCaps(codec).get(), GST_PAD_SINK, FALSE));
    std::vector<DecoderCandidate> offered;
    for (GList *item = fitting.get(); item; item = item->next) {
        auto *factory = GST_ELEMENT_FACTORY(item->data);
        const gchar *klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        offered.push_back({QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))),
                           int(gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory))),
                           klass && std::strstr(klass, "Hardware")});
    }
    return offered;
}

enum class Phase {
    Running,          // the decoder gets every buffer
    Failed,           // a hardware decoder failed; buffers are dropped until its replacement is in
    AwaitingKeyframe, // the replacement is in and starts at the next keyframe
};

// Everything below is guarded by lock, except decoder, which only the GStreamer state change
// (NULL to READY) and the one replacement write, never at the same time.
struct DecoderBinState {
    std::mutex lock;
    VideoCodec codec = VideoCodec::H264;
    GstElement *decoder = nullptr; // owned by the bin
    QByteArray decoderName;
    bool hardware = false;
    Phase phase = Phase::Running;
    DecoderWatchdog watchdog;
    qint64 failedAtMs = -1; // while the first picture after a replacement is awaited
    // The probes on the bin's own pads; each goes with its pad at the latest.
    PadProbe pictureOut;
    PadProbe pictureSizes;
};

} // namespace

struct OrvexDecodeBin {
    GstBin parent;
    GstPad *sinkPad; // owned by the element
    GstPad *srcPad;
    DecoderBinState *state;
};
struct OrvexDecodeBinClass {
    GstBinClass parentClass;
};

G_DEFINE_TYPE(OrvexDecodeBin, orvex_decode_bin, GST_TYPE_BIN)

namespace {

enum { PropCodec = 1, PropDecoder, PropHardware };

GstStaticPadTemplate sinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-h264; video/x-vp8"));
GstStaticPadTemplate srcTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw(ANY)"));

OrvexDecodeBin *decodeBin(gpointer object)
{
    return reinterpret_cast<OrvexDecodeBin *>(object);
}

// Puts a new decoder made by factoryName between the ghost pads. Any thread but the bin's own
// streaming threads.
bool plugDecoder(OrvexDecodeBin *self, const QString &factoryName, bool hardware)
{
    const QByteArray name = factoryName.toUtf8();
    GstElement *decoder = gst_element_factory_make(name.constData(), nullptr);
    if (!decoder) {
        qWarning() << "Could not make the video decoder" << factoryName;
        return false;
    }
    gst_bin_add(GST_BIN(self), decoder); // takes the floating reference
    const GstPadPtr sink(gst_element_get_static_pad(decoder, "sink"));
    const GstPadPtr src(gst_element_get_static_pad(decoder, "src"));
    if (!sink || !src || !gst_ghost_pad_set_target(GST_GHOST_PAD(self->sinkPad), sink.get())
        || !gst_ghost_pad_set_target(GST_GHOST_PAD(self->srcPad), src.get())) {
        qWarning() << "Could not link the video decoder" << factoryName;
        gst_bin_remove(GST_BIN(self), decoder);
        return false;
    }
    DecoderBinState *state = self->state;
    const std::lock_guard<std::mutex> guard(state->lock);
    state->decoder = decoder;
    state->decoderName = name;
    state->hardware = hardware;
    return true;
}

// Takes the decoder out of the bin. Not on the bin's streaming threads.
void unplugDecoder(OrvexDecodeBin *self)
{
    GstElement *decoder = self->state->decoder;
    if (!decoder)
        return;
    gst_ghost_pad_set_target(GST_GHOST_PAD(self->sinkPad), nullptr);
    gst_ghost_pad_set_target(GST_GHOST_PAD(self->srcPad), nullptr);
    gst_element_set_state(decoder, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(self), decoder);
    self->state->decoder = nullptr;
}

void reportDecoder(OrvexDecodeBin *self)
{
    qInfo() << "Video decoder:" << self->state->decoderName.constData()
            << (self->state->hardware ? "(hardware)" : "(software)");
}

void setPhase(DecoderBinState *state, Phase phase)
{
    const std::lock_guard<std::mutex> guard(state->lock);
    state->phase = phase;
}

// Chooses and plugs the decoder when the bin first goes to READY. A hardware decoder that cannot
// even open its device is replaced at once. Application thread of the state change.
bool plugChosenDecoder(OrvexDecodeBin *self)
{
    const VideoCodec codec = self->state->codec;
    const bool forceSoftware = softwareDecodingRequested(qEnvironmentVariable("ORVEX_DECODER"));
    const DecoderChoice choice =
        chooseDecoder(codec, forceSoftware ? std::vector<DecoderCandidate>{} : offeredDecoders(codec), forceSoftware);
    if (choice.hardware && plugDecoder(self, choice.name, true)) {
        // An error the decoder posts while it tries its device stays inside (see handleMessage).
        setPhase(self->state, Phase::Failed);
        const bool started = gst_element_set_state(self->state->decoder, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        setPhase(self->state, Phase::Running);
        if (started) {
            reportDecoder(self);
            return true;
        }
        qWarning() << "Hardware video decoder" << choice.name << "did not start; decoding in software with"
                   << softwareDecoder(codec);
        unplugDecoder(self);
    }
    if (!plugDecoder(self, softwareDecoder(codec), false))
        return false;
    reportDecoder(self);
    return true;
}

// Runs on a GStreamer thread-pool thread, never a streaming thread of the bin, so that the failed
// decoder can be stopped.
void replaceFailedDecoder(GstElement *element, gpointer)
{
    OrvexDecodeBin *self = decodeBin(element);
    DecoderBinState *state = self->state;
    unplugDecoder(self);
    if (!plugDecoder(self, softwareDecoder(state->codec), false)) {
        GST_ELEMENT_ERROR(element, CORE, MISSING_PLUGIN, ("No software video decoder"), (nullptr));
        return;
    }
    if (GST_STATE_TARGET(element) > GST_STATE_READY)
        gst_element_sync_state_with_parent(state->decoder);
    setPhase(state, Phase::AwaitingKeyframe);
    reportDecoder(self);
    // The new decoder may hold frames for another time: the pipeline asks every element again.
    gst_element_post_message(element, gst_message_new_latency(GST_OBJECT(element)));
}

// Starts the replacement of a hardware decoder that failed for reason; false where the decoder is
// not a running hardware decoder (a software decoder's failure is the pipeline's, as before). Any
// thread.
bool beginFallback(OrvexDecodeBin *self, const QString &reason)
{
    DecoderBinState *state = self->state;
    QByteArray failedName;
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        if (!state->hardware || state->phase != Phase::Running)
            return false;
        state->phase = Phase::Failed;
        state->failedAtMs = nowMs();
        failedName = state->decoderName;
    }
    qWarning() << "Hardware video decoder" << failedName.constData() << "failed (" << reason
               << "); decoding in software with" << softwareDecoder(state->codec);
    gst_element_call_async(GST_ELEMENT(self), replaceFailedDecoder, nullptr, nullptr);
    return true;
}

// What a buffer arriving at the sink pad meets. Streaming thread of upstream.
enum class Admission { Pass, Drop, Expired };

Admission admit(DecoderBinState *state, GstBuffer *buffer)
{
    const bool keyframe = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    const std::lock_guard<std::mutex> guard(state->lock);
    switch (state->phase) {
    case Phase::Failed:
        return Admission::Drop;
    case Phase::AwaitingKeyframe:
        if (!keyframe)
            return Admission::Drop;
        state->phase = Phase::Running;
        return Admission::Pass;
    case Phase::Running:
        break;
    }
    if (!state->hardware)
        return Admission::Pass;
    const qint64 now = nowMs();
    if (keyframe)
        state->watchdog.keyframeIn(now);
    return state->watchdog.expired(now) ? Admission::Expired : Admission::Pass;
}

Phase phaseOf(DecoderBinState *state)
{
    const std::lock_guard<std::mutex> guard(state->lock);
    return state->phase;
}

GstFlowReturn sinkChain(GstPad *pad, GstObject *parent, GstBuffer *buffer)
{
    OrvexDecodeBin *self = decodeBin(parent);
    switch (admit(self->state, buffer)) {
    case Admission::Expired:
        if (beginFallback(self, QStringLiteral("no picture %1 ms after its first keyframe")
                                    .arg(DecoderWatchdog::defaultPatienceMs))) {
            gst_buffer_unref(buffer);
            return GST_FLOW_OK;
        }
        break;
    case Admission::Drop:
        gst_buffer_unref(buffer);
        return GST_FLOW_OK;
    case Admission::Pass:
        break;
    }
    const GstFlowReturn result = gst_proxy_pad_chain_default(pad, parent, buffer);
    // The failing decoder's answer stays inside: upstream would stop the whole stream on it.
    if (result != GST_FLOW_OK && result != GST_FLOW_FLUSHING && result != GST_FLOW_EOS
        && phaseOf(self->state) != Phase::Running)
        return GST_FLOW_OK;
    return result;
}

GstFlowReturn sinkChainList(GstPad *pad, GstObject *parent, GstBufferList *list)
{
    GstFlowReturn result = GST_FLOW_OK;
    const guint length = gst_buffer_list_length(list);
    for (guint i = 0; i < length && result == GST_FLOW_OK; ++i)
        result = sinkChain(pad, parent, gst_buffer_ref(gst_buffer_list_get(list, i)));
    gst_buffer_list_unref(list);
    return result;
}

// A picture left the bin. Streaming thread of the decoder's output.
GstPadProbeReturn pictureOut_cb(GstPad *, GstPadProbeInfo *, gpointer data)
{
    DecoderBinState *state = decodeBin(data)->state;
    qint64 failedAtMs = -1;
    QByteArray name;
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        state->watchdog.pictureOut();
        if (state->phase == Phase::Running && !state->hardware) {
            failedAtMs = state->failedAtMs;
            state->failedAtMs = -1;
            name = state->decoderName;
        }
    }
    if (failedAtMs >= 0)
        qInfo() << "First picture from" << name.constData() << nowMs() - failedAtMs
                << "ms after the hardware decoder failed";
    return GST_PAD_PROBE_OK;
}

void handleMessage(GstBin *bin, GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *rawError = nullptr;
        gst_message_parse_error(message, &rawError, nullptr);
        const GErrorPtr error(rawError);
        // The failed decoder may post more before it is out.
        OrvexDecodeBin *self = decodeBin(bin);
        if (beginFallback(self, QString::fromUtf8(error ? error->message : "error"))
            || phaseOf(self->state) == Phase::Failed) {
            gst_message_unref(message);
            return;
        }
    }
    GST_BIN_CLASS(orvex_decode_bin_parent_class)->handle_message(bin, message);
}

GstStateChangeReturn changeState(GstElement *element, GstStateChange transition)
{
    OrvexDecodeBin *self = decodeBin(element);
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && !self->state->decoder && !plugChosenDecoder(self)) {
        GST_ELEMENT_ERROR(element, CORE, MISSING_PLUGIN, ("No video decoder for %s", codecText(self->state->codec)),
                          (nullptr));
        return GST_STATE_CHANGE_FAILURE;
    }
    return GST_ELEMENT_CLASS(orvex_decode_bin_parent_class)->change_state(element, transition);
}

void setProperty(GObject *object, guint id, const GValue *value, GParamSpec *property)
{
    if (id != PropCodec) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
        return;
    }
    DecoderBinState *state = decodeBin(object)->state;
    if (state->decoder) {
        g_warning("orvexdecodebin: the codec is chosen before the first start");
        return;
    }
    state->codec = g_strcmp0(g_value_get_string(value), "vp8") == 0 ? VideoCodec::Vp8 : VideoCodec::H264;
}

void getProperty(GObject *object, guint id, GValue *value, GParamSpec *property)
{
    DecoderBinState *state = decodeBin(object)->state;
    if (id == PropCodec) {
        g_value_set_string(value, codecText(state->codec));
    } else if (id == PropDecoder) {
        const std::lock_guard<std::mutex> guard(state->lock);
        g_value_set_string(value, state->decoderName.isEmpty() ? nullptr : state->decoderName.constData());
    } else if (id == PropHardware) {
        const std::lock_guard<std::mutex> guard(state->lock);
        g_value_set_boolean(value, state->hardware);
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

void finalize(GObject *object)
{
    delete decodeBin(object)->state;
    G_OBJECT_CLASS(orvex_decode_bin_parent_class)->finalize(object);
}

} // namespace

static void orvex_decode_bin_class_init(OrvexDecodeBinClass *klass)
{
    GObjectClass *objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = setProperty;
    objectClass->get_property = getProperty;
    objectClass->finalize = finalize;
    g_object_class_install_property(
        objectClass, PropCodec,
        g_param_spec_string("codec", "Codec", "The stream's video codec: h264 or vp8", "h264",
                            GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(
        objectClass, PropDecoder,
        g_param_spec_string("decoder", "Decoder", "Factory name of the decoder that runs", nullptr,
                            GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
    g_object_class_install_property(
        objectClass, PropHardware,
        g_param_spec_boolean("hardware", "Hardware", "Whether the decoder that runs is a graphics-chip one", FALSE,
                             GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));

    GstElementClass *elementClass = GST_ELEMENT_CLASS(klass);
    elementClass->change_state = changeState;
    gst_element_class_add_static_pad_template(elementClass, &sinkTemplate);
    gst_element_class_add_static_pad_template(elementClass, &srcTemplate);
    gst_element_class_set_static_metadata(elementClass, "Video decoder with software fallback", "Generic/Bin",
                                          "Decodes with the graphics chip where it can, in software otherwise",
                                          "Orvex");
    GST_BIN_CLASS(klass)->handle_message = handleMessage;
}

static void orvex_decode_bin_init(OrvexDecodeBin *self)
{
    self->state = new DecoderBinState;
    GstElementClass *elementClass = GST_ELEMENT_GET_CLASS(self);
    self->sinkPad =
        gst_ghost_pad_new_no_target_from_template("sink", gst_element_class_get_pad_template(elementClass, "sink"));
    gst_pad_set_chain_function(self->sinkPad, sinkChain);
    gst_pad_set_chain_list_function(self->sinkPad, sinkChainList);
    gst_element_add_pad(GST_ELEMENT(self), self->sinkPad);
    self->state->pictureSizes = add_picture_size_check(self->sinkPad);
    self->srcPad =
        gst_ghost_pad_new_no_target_from_template("src", gst_element_class_get_pad_template(elementClass, "src"));
    self->state->pictureOut = addPadProbe(self->srcPad, GST_PAD_PROBE_TYPE_BUFFER, pictureOut_cb, self);
    gst_element_add_pad(GST_ELEMENT(self), self->srcPad);
}

void registerDecoderBin()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        gst_element_register(nullptr, decoderBinFactoryName, GST_RANK_NONE, orvex_decode_bin_get_type());
    });
}
