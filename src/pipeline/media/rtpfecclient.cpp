// Receive pipeline for the "fec" protocol: VP8 with ULP FEC on session 0, Opus on session 1, four
// consecutive ports P..P+3 on one multicast group.
//
//   udpsrc "udpvideo" (P)   --> netsim --> +--------+ --> rtpvp8depay --> queue --> orvexdecodebin "videodecoder" --> queue
//   udpsrc (P+1)                       --> | rtpbin |       --> videoconvert --> videoscale --> capsfilter (<= 1920x1080)
//   udpsrc "udpaudio" (P+2) --> netsim --> | (ulp-  |       --> glupload --> qmlglsink "glsink"
//   udpsrc (P+3)                       --> |  fec)  | --> rtpopusdepay --> queue --> opusdec --> audioconvert
//                                          +--------+       --> audioresample --> [volume "volume" --> audio sink]
//
// With a second path, each socket has a second udpsrc ("udpvideo-path2", "udpaudio-path2" for the
// RTP ones) on the second path's group and ports, and the two meet in a funnel ahead of netsim or
// rtpbin, whose jitter buffers keep the first copy of each packet.
//
// A probe on each RTP udpsrc lets only a few sources (SSRCs) on to rtpbin (SourceGate). An
// encrypted endpoint's sockets each go through an SRTP decoder of their own (SrtpDecryption), which
// stands between the udpsrc and the funnel, netsim or rtpbin.
//
// Failures go to GStreamer's debug log (default category), not to Qt's message handler.

#include "pipeline/media/rtpfecclient.h"

#include "pipeline/video/decoderbin.h"
#include "pipeline/network/multicastsocket.h"
#include "pipeline/network/sourcegate.h"
#include "pipeline/video/videosinkpart.h"
#include "platform/platform.h"

#include <QDebug>
#include <QtGlobal>
#include <vector>

FecClientContext::FecClientContext(const Endpoint &endpoint, guint64 timeout, double audioDropProbability,
                                   double videoDropProbability)
    : endpoint(endpoint),
      timeout(timeout),
      audioDropProbability(audioDropProbability),
      videoDropProbability(videoDropProbability)
{
}

namespace {

constexpr guint64 storageSizeTimeNs = 2500000000;
constexpr guint fecPayloadType = 100;

// Writes message to GStreamer's debug log at the ERROR level under function's name.
void log_error(const char *function, const QByteArray &message)
{
    gst_debug_log(GST_CAT_DEFAULT, GST_LEVEL_ERROR, __FILE__, function, __LINE__, nullptr, "%s", message.constData());
}

// Makes each description in turn and adds it to the pipeline before making the next. Returns the
// elements (the pipeline owns them), or an empty list after logging, under function's name, the
// first one that could not be made or added.
std::vector<GstElement *> make_elements(GstElement *pipeline, const std::vector<QByteArray> &descriptions,
                                        const char *function)
{
    std::vector<GstElement *> made;
    for (const QByteArray &description : descriptions) {
        GError *rawError = nullptr;
        GstElementPtr element = adoptFloating(gst_parse_bin_from_description_full(
            description.constData(), TRUE, nullptr, GST_PARSE_FLAG_NO_SINGLE_ELEMENT_BINS, &rawError));
        GErrorPtr error(rawError);
        if (!element) {
            log_error(function, "Could not create element " + description + " ("
                                    + QByteArray(error ? error->message : "") + ")");
            return {};
        }
        if (!gst_bin_add(GST_BIN(pipeline), element.get())) {
            log_error(function, "Could not add element " + description);
            return {};
        }
        made.push_back(element.get());
    }
    return made;
}

// Links one session's sockets to rtpbin: the RTP source through netsim to "recv_rtp_sink_N", the
// RTCP source to "recv_rtcp_sink_N". Logs the failed link under function's name.
bool link_session_inputs(GstElement *rtpbin, int session, const QByteArray &media, GstElement *rtpSource,
                         GstElement *netsim, GstElement *rtcpSource, const char *function)
{
    const QByteArray number = QByteArray::number(session);
    if (!gst_element_link(rtpSource, netsim)) {
        log_error(function, "Failed to link rtp " + media + " source");
        return false;
    }
    if (!gst_element_link_pads(netsim, "src", rtpbin, ("recv_rtp_sink_" + number).constData())) {
        log_error(function, "Failed to link rtpbin RTP " + media + " pad");
        return false;
    }
    if (!gst_element_link_pads(rtcpSource, "src", rtpbin, ("recv_rtcp_sink_" + number).constData())) {
        log_error(function, "Failed to link rtpbin RTCP " + media + " pad");
        return false;
    }
    return true;
}

// An encrypted endpoint's socket goes through its decoder, which takes the keys of the session's
// stream (its RTP port) or else the endpoint's. Returns what to link on, or null after logging.
GstElement *decrypted_socket(GstElement *pipeline, GstElement *source, const StreamPath &path, int portOffset,
                             const FecClientContext *context)
{
    const int rtpPort = path.port + portOffset - portOffset % 2;
    GstElement *decrypted =
        context->decryption->decrypt(pipeline, source, path.group, rtpPort, path.port, portOffset % 2 == 1);
    if (!decrypted)
        log_error(__FUNCTION__, "Failed to put a socket's SRTP decoder in place");
    return decrypted;
}

// One socket of a session on every path: a udpsrc per path (the first one named name, when
// given), each receiving its path's group at the path's port + portOffset, with caps when given;
// two paths meet in a funnel. Returns the element to link onwards, or null after logging.
GstElement *add_path_sources(GstElement *pipeline, const FecClientContext *context, int portOffset,
                             const QByteArray &name, const GstCaps *caps, const char *function)
{
    const int pathCount = context->endpoint.paths.size();
    std::vector<QByteArray> descriptions;
    for (int i = 0; i < pathCount; ++i)
        descriptions.push_back(name.isEmpty() ? QByteArray("udpsrc") : "udpsrc name=" + pathSourceName(name, i));
    if (pathCount > 1)
        descriptions.push_back(pathMergeDescription);
    std::vector<GstElement *> made = make_elements(pipeline, descriptions, function);
    if (made.empty())
        return nullptr;
    const QStringList &interfaces = context->endpoint.interfaces;
    for (int i = 0; i < pathCount; ++i) {
        const StreamPath &path = context->endpoint.paths.at(i);
        if (caps)
            g_object_set(made[size_t(i)], "caps", caps, nullptr);
        receivePath(made[size_t(i)], path, path.port + portOffset, interfaces, pathCount);
        if (context->decryption && !(made[size_t(i)] = decrypted_socket(pipeline, made[size_t(i)], path, portOffset, context)))
            return nullptr;
    }
    if (pathCount == 1)
        return made.front();
    for (int i = 0; i < pathCount; ++i) {
        if (!gst_element_link(made[size_t(i)], made.back())) {
            log_error(function, "Failed to link a path's source to its funnel");
            return nullptr;
        }
    }
    return made.back();
}

// The sources named name and name-path2, one for each path, those that exist.
std::vector<GstElementPtr> path_sources(GstElement *pipeline, const QByteArray &name, const FecClientContext *context)
{
    std::vector<GstElementPtr> sources;
    for (int i = 0; i < context->endpoint.paths.size(); ++i) {
        if (GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline), pathSourceName(name, i).constData()))
            sources.emplace_back(source);
    }
    return sources;
}

// Every RTP packet that leaves the sources named name and name-path2 counts into counter once,
// however many copies of it come, through probes the context owns.
void count_path_bytes(GstElement *pipeline, const QByteArray &name, ByteCounter *counter, FirstCopies *copies,
                      FecClientContext *context)
{
    for (const GstElementPtr &source : path_sources(pipeline, name, context))
        context->byteProbes.push_back(add_first_copy_byte_counter(source.get(), counter, copies));
}

// Each RTP socket lets a few sources through to its session. After the counting probes, so that
// the statistics show all that arrives.
void gate_sources(GstElement *pipeline, FecClientContext *context)
{
    for (const QByteArray &name : {QByteArray("udpvideo"), QByteArray("udpaudio")}) {
        for (const GstElementPtr &source : path_sources(pipeline, name, context))
            context->sourceGates.push_back(add_source_gate(source.get()));
    }
}

// With two paths the path watch counts each path's RTP packets and fails the endpoint over once
// both are silent for the timeout; the video sources' own timeouts are off.
void watch_paths(GstElement *pipeline, FecClientContext *context)
{
    const int pathCount = context->endpoint.paths.size();
    if (pathCount < 2)
        return;
    const QString endpoint = endpointUrl(context->endpoint);
    context->pathWatch = std::make_unique<PathWatch>(endpoint, pathCount, qint64(context->timeout / GST_MSECOND));
    GstElementPtr firstVideoSource;
    for (int i = 0; i < pathCount; ++i) {
        for (const QByteArray &name : {QByteArray("udpvideo"), QByteArray("udpaudio")}) {
            GstElementPtr source(gst_bin_get_by_name(GST_BIN(pipeline), pathSourceName(name, i).constData()));
            if (!source)
                continue;
            g_object_set(source.get(), "timeout", guint64(0), nullptr);
            context->pathWatch->countPackets(i, source.get());
            context->pathWatch->gateSenders(i, source.get());
            if (i == 0 && name == "udpvideo")
                firstVideoSource = std::move(source);
        }
    }
    context->pathWatch->start(firstVideoSource.get());
}

GstCapsPtr rtp_caps(int clockRate)
{
    return GstCapsPtr(gst_caps_new_simple("application/x-rtp", "clock-rate", G_TYPE_INT, clockRate, nullptr));
}

} // namespace

GstPipelinePtr build_pipeline(FecClientContext *context)
{
    registerDecoderBin();
    GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    context->videoDepayloader = nullptr;
    context->audioDepayloader = nullptr;
    context->audioRtpBytes = 0;
    context->audioRtcpBytes = 0;
    context->videoRtpBytes = 0;
    context->videoRtcpBytes = 0;
    context->pathWatch.reset();
    context->byteProbes.clear();
    context->sourceGates.clear();
    context->rtpbinHandlers.clear();
    context->decryption.reset();
    if (SrtpDecryption::isEncrypted(context->endpoint.paths, true))
        context->decryption = std::make_unique<SrtpDecryption>(
            endpointAddress(context->endpoint),
            qint64(context->timeout / GST_MSECOND));

    const std::vector<GstElement *> made = make_elements(pipeline.get(), {"rtpbin"}, __FUNCTION__);
    if (made.empty())
        return nullptr;
    GstElement *rtpbin = made.front();

    // Before any receive pad is requested, so every session's storage gets its size.
    context->rtpbinHandlers.push_back(connectSignal(rtpbin, "new-storage", G_CALLBACK(new_storage_cb), nullptr));

    context->videoDepayloader = plug_video(pipeline.get(), rtpbin, context);
    if (!context->videoDepayloader)
        return nullptr;
    fitVideoSinkToWindowOutput(pipeline.get());
    context->audioDepayloader = plug_audio(pipeline.get(), rtpbin, context);
    if (!context->audioDepayloader)
        return nullptr;

    context->rtpbinHandlers.push_back(connectSignal(rtpbin, "request-pt-map", G_CALLBACK(request_pt_map_cb), nullptr));
    context->rtpbinHandlers.push_back(
        connectSignal(rtpbin, "request-fec-decoder", G_CALLBACK(request_fec_decoder_cb), nullptr));
    context->rtpbinHandlers.push_back(connectSignal(rtpbin, "pad-added", G_CALLBACK(pad_added_cb), context));
    g_object_set(rtpbin, "do-lost", TRUE, nullptr);
    // Of two copies of the stream, the one behind brings packets up to the delay between them
    // behind the newest. rtpbin keeps such packets for max-misorder-time, counted in packets by its
    // estimate of the packet rate; but the ULP FEC packets, of a payload type of their own within
    // the video stream, restart that estimate at every change of type, which leaves 10 packets: a
    // copy further behind than that is dropped, and a run of them taken for a restarted sender.
    // Without a time rtpbin keeps 100 packets, about 450 ms of a 640x360 stream with its FEC.
    if (receivesCopies(context->endpoint.paths.size(), context->endpoint.interfaces))
        g_object_set(rtpbin, "max-misorder-time", 0u, nullptr);
    watch_paths(pipeline.get(), context);
    gate_sources(pipeline.get(), context);
    if (context->decryption)
        context->decryption->start();
    return pipeline;
}

GstCapsPtr picture_size_caps()
{
    return GstCapsPtr(gst_caps_from_string("video/x-raw, width=(int)[1, 1920], height=(int)[1, 1080]"));
}

GstElement *plug_video(GstElement *pipeline, GstElement *rtpbin, FecClientContext *context)
{
    const GstCapsPtr caps = rtp_caps(90000);
    GstElement *rtpSource = add_path_sources(pipeline, context, 0, "udpvideo", caps.get(), __FUNCTION__);
    GstElement *rtcpSource = rtpSource ? add_path_sources(pipeline, context, 1, {}, nullptr, __FUNCTION__) : nullptr;
    if (!rtcpSource)
        return nullptr;
    const std::vector<GstElement *> made = make_elements(pipeline,
        {"netsim", "rtpvp8depay", "queue", "orvexdecodebin name=videodecoder codec=vp8", "videoconvert", "videoscale",
         "capsfilter", "queue", "glupload", "qmlglsink name=\"glsink\" sync=true"},
        __FUNCTION__);
    if (made.empty())
        return nullptr;
    GstElement *netsim = made[0];
    GstElement *depayloader = made[1];
    GstElement *capsfilter = made[6];

    if (!gst_element_link_many(depayloader, made[2], made[3], made[7], made[4], made[5], capsfilter, made[8], made[9],
                               nullptr)) {
        GST_ERROR("Failed to link video elements");
        return nullptr;
    }
    if (!link_session_inputs(rtpbin, 0, "video", rtpSource, netsim, rtcpSource, __FUNCTION__))
        return nullptr;

    const GstElementPtr udpvideo(gst_bin_get_by_name(GST_BIN(pipeline), "udpvideo"));
    GST_INFO("Setting udpsrc timeout on port %d to %lf sec", context->endpoint.paths.isEmpty() ? -1 : context->endpoint.paths.front().port, context->timeout / 1e9);
    g_object_set(udpvideo.get(), "timeout", context->timeout, "reuse", TRUE, nullptr);
    g_object_set(netsim, "drop-probability", context->videoDropProbability, nullptr);
    // A frame that lost a packet FEC could not rebuild, and every frame predicted from it, would
    // show broken blocks: hold the last good picture until the next keyframe instead, and ask the
    // sender for one where the session carries such requests.
    g_object_set(depayloader, "wait-for-keyframe", TRUE, "request-keyframe", TRUE, nullptr);

    g_object_set(capsfilter, "caps", picture_size_caps().get(), nullptr);

    count_path_bytes(pipeline, "udpvideo", &context->videoRtpBytes, &context->videoCopies, context);
    context->byteProbes.push_back(add_byte_counter(rtcpSource, &context->videoRtcpBytes));
    return depayloader;
}

GstElement *plug_audio(GstElement *pipeline, GstElement *rtpbin, FecClientContext *context)
{
    const QByteArray volumeBin = "volume name=volume ! " + Platform::audioSinkElement().toUtf8();
    const GstCapsPtr caps = rtp_caps(48000);
    GstElement *rtpSource = add_path_sources(pipeline, context, 2, "udpaudio", caps.get(), __FUNCTION__);
    GstElement *rtcpSource = rtpSource ? add_path_sources(pipeline, context, 3, {}, nullptr, __FUNCTION__) : nullptr;
    if (!rtcpSource)
        return nullptr;
    const std::vector<GstElement *> made = make_elements(pipeline,
        {"netsim", "rtpopusdepay", "queue", "opusdec", "audioconvert", "audioresample", volumeBin}, __FUNCTION__);
    if (made.empty())
        return nullptr;
    GstElement *netsim = made[0];
    GstElement *depayloader = made[1];
    GstElement *opusdec = made[3];

    if (!gst_element_link_many(depayloader, made[2], opusdec, made[4], made[5], made[6], nullptr)) {
        GST_ERROR("Failed to link audio elements");
        return nullptr;
    }
    if (!link_session_inputs(rtpbin, 1, "audio", rtpSource, netsim, rtcpSource, __FUNCTION__))
        return nullptr;

    g_object_set(netsim, "drop-probability", context->audioDropProbability, nullptr);
    g_object_set(opusdec, "plc", TRUE, "use-inband-fec", TRUE, nullptr);

    count_path_bytes(pipeline, "udpaudio", &context->audioRtpBytes, &context->audioCopies, context);
    context->byteProbes.push_back(add_byte_counter(rtcpSource, &context->audioRtcpBytes));
    return depayloader;
}

void new_storage_cb(GstElement *, GstElement *storage, guint, gpointer)
{
    g_object_set(storage, "size-time", storageSizeTimeNs, nullptr);
}

GstCaps *request_pt_map_cb(GstElement *, guint, guint pt, gpointer)
{
    switch (pt) {
    case 96:
        return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "clock-rate", G_TYPE_INT,
                                   90000, "encoding-name", G_TYPE_STRING, "VP8", nullptr);
    case 97:
        return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "clock-rate", G_TYPE_INT,
                                   48000, "encoding-name", G_TYPE_STRING, "OPUS", nullptr);
    case fecPayloadType:
        return gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "clock-rate", G_TYPE_INT,
                                   90000, "is-fec", G_TYPE_BOOLEAN, TRUE, nullptr);
    default:
        return nullptr;
    }
}

GstElement *request_fec_decoder_cb(GstElement *rtpbin, guint session, gpointer)
{
    if (session != 0)
        return nullptr;
    GstElementPtr decoder = adoptFloating(gst_element_factory_make("rtpulpfecdec", nullptr));
    if (!decoder)
        return nullptr;
    GObject *rawStorage = nullptr;
    g_signal_emit_by_name(rtpbin, "get-internal-storage", 0u, &rawStorage);
    const GObjectPtr storage(rawStorage);
    g_object_set(decoder.get(), "storage", storage.get(), "pt", fecPayloadType, nullptr);
    // rtpbin keeps this reference and adds the decoder to itself.
    return decoder.release();
}

// A stream that no depayloader takes (a second source in a session, a payload without a media
// type) drains into a sink of its own: left unlinked, its first buffer would stop the socket that
// carries the healthy stream with a not-linked error. Streaming thread.
void discardStream(GstElement *rtpbin, GstPad *pad)
{
    const GstElementPtr parent(GST_ELEMENT(gst_object_get_parent(GST_OBJECT(rtpbin))));
    const GstElementPtr drain = adoptFloating(gst_element_factory_make("fakesink", nullptr));
    if (!parent || !drain)
        return;
    g_object_set(drain.get(), "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(parent.get()), drain.get()); // the bin takes a reference of its own
    const GstPadPtr sink(gst_element_get_static_pad(drain.get(), "sink"));
    gst_pad_link(pad, sink.get());
    gst_element_sync_state_with_parent(drain.get());
    qDebug() << "pad_added_cb() - stream without a receiver is discarded";
}

void pad_added_cb(GstElement *rtpbin, GstPad *pad, gpointer data)
{
    const auto *context = static_cast<const FecClientContext *>(data);
    const GstCapsPtr caps(gst_pad_get_current_caps(pad));
    const gchar *media = nullptr;
    if (caps && gst_caps_get_size(caps.get()) > 0)
        media = gst_structure_get_string(gst_caps_get_structure(caps.get(), 0), "media");
    qDebug() << "pad_added_cb() - media type: " << (media ? media : "NO MEDIA TYPE");

    GstElement *target = nullptr;
    if (g_strcmp0(media, "video") == 0)
        target = context->videoDepayloader;
    else if (g_strcmp0(media, "audio") == 0)
        target = context->audioDepayloader;
    if (target) {
        const GstPadPtr sink(gst_element_get_static_pad(target, "sink"));
        if (sink && gst_pad_link(pad, sink.get()) == GST_PAD_LINK_OK)
            return;
    }
    discardStream(rtpbin, pad);
}
