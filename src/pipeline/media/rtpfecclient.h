#pragma once

#include "config/endpoint.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/network/pathwatch.h"
#include "pipeline/srtp/srtpdecryption.h"

#include <QList>
#include <QString>
#include <gst/gst.h>
#include <memory>
#include <vector>

// What the FEC receive pipeline builder fills and its callbacks read. rtpbin's handlers and the
// byte-count probes point into it; it owns them, so they go with it even while the pipeline stays.
struct FecClientContext {
    FecClientContext(const Endpoint &endpoint, guint64 timeout, double audioDropProbability,
                     double videoDropProbability);

    // Owned by the pipeline; set while building, before the pipeline leaves the NULL state.
    GstElement *videoDepayloader = nullptr;
    GstElement *audioDepayloader = nullptr;
    // The endpoint's paths, each with its own four ports; with two, each socket's sources meet in a
    // funnel ahead of rtpbin.
    Endpoint endpoint;
    guint64 timeout; // nanoseconds, the "timeout" of the video RTP socket
    double audioDropProbability;
    double videoDropProbability;
    // Written by the streaming threads of the four sockets.
    ByteCounter audioRtpBytes{0};
    ByteCounter audioRtcpBytes{0};
    ByteCounter videoRtpBytes{0};
    ByteCounter videoRtcpBytes{0};
    // Which RTP packets of each session were counted already, from another path or interface.
    FirstCopies videoCopies;
    FirstCopies audioCopies;
    // With two paths: their packets, their silence and when the endpoint fails over.
    std::unique_ptr<PathWatch> pathWatch;
    // An encrypted endpoint's decoders, null for one in the clear.
    std::unique_ptr<SrtpDecryption> decryption;
    // Declared after what they point to, and so removed before it.
    std::vector<PadProbe> byteProbes;
    // The RTP sockets' source gates, each with the gate it owns.
    std::vector<PadProbe> sourceGates;
    std::vector<SignalConnection> rtpbinHandlers;
};

// Builds the receive pipeline in the NULL state, or returns null after logging the cause to
// GStreamer's debug log. GUI thread.
GstPipelinePtr build_pipeline(FecClientContext *context);

// Make, add, link and configure one branch of the pipeline; return its depayloader (owned by the
// pipeline), or null after logging the failure. Elements already added stay in the pipeline.
GstElement *plug_video(GstElement *pipeline, GstElement *rtpbin, FecClientContext *context);
GstElement *plug_audio(GstElement *pipeline, GstElement *rtpbin, FecClientContext *context);

// The picture size the video branch hands to the window: the sender's own, scaled down only when it
// exceeds 1920x1080. The window scales the picture to its size anyway, so scaling up here would
// only cost CPU and hold every frame in its GL buffers at more than twice the size.
GstCapsPtr picture_size_caps();

// rtpbin callbacks; they run on whatever thread rtpbin emits from, streaming threads included.
void new_storage_cb(GstElement *rtpbin, GstElement *storage, guint session, gpointer data);
// New caps for the payload type, or null; rtpbin takes the caps over.
GstCaps *request_pt_map_cb(GstElement *rtpbin, guint session, guint pt, gpointer data);
// The ULP FEC decoder of session 0, null for other sessions; rtpbin takes the decoder over.
GstElement *request_fec_decoder_cb(GstElement *rtpbin, guint session, gpointer data);
// data is the FecClientContext. Writes a debug message but touches no Qt object.
void pad_added_cb(GstElement *rtpbin, GstPad *pad, gpointer data);
