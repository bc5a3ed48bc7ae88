/* Reference receiver for bench/fec_bench.sh: the viewer's "fec" receive graph, run by GStreamer
 * alone and ending in glimagesink instead of qmlglsink.
 *
 *   udpsrc (P)   --> netsim --> +--------+ --> rtpvp8depay --> queue --> vp8dec --> queue --> videoconvert
 *   udpsrc (P+1)            --> | rtpbin |       --> videoscale --> <= 1920x1080 --> glupload --> glimagesink
 *   udpsrc (P+2) --> netsim --> | (ulp-  | --> rtpopusdepay --> queue --> opusdec --> audioconvert
 *   udpsrc (P+3)            --> |  fec)  |       --> audioresample --> volume --> autoaudiosink
 *                               +--------+
 *
 * gst-launch-1.0 alone cannot answer rtpbin's "request-pt-map" for the FEC payload type, so the
 * three rtpbin callbacks live here. Usage: fec_reference GROUP PORT [DEPAYLOADER_PROPERTIES], the
 * properties as gst-launch writes them ("wait-for-keyframe=true"); ends on SIGTERM or SIGINT.
 */
#include <glib-unix.h>
#include <gst/gst.h>
#include <stdio.h>
#include <stdlib.h>

/* Streaming threads. */
static GstCaps *request_pt_map(GstElement *rtpbin, guint session, guint pt, gpointer data)
{
    switch (pt) {
    case 96:
        return gst_caps_from_string("application/x-rtp,media=video,clock-rate=90000,encoding-name=VP8");
    case 97:
        return gst_caps_from_string("application/x-rtp,media=audio,clock-rate=48000,encoding-name=OPUS");
    case 100:
        return gst_caps_from_string("application/x-rtp,media=video,clock-rate=90000,is-fec=true");
    default:
        return NULL;
    }
}

static GstElement *request_fec_decoder(GstElement *rtpbin, guint session, gpointer data)
{
    if (session != 0)
        return NULL;
    GstElement *decoder = gst_element_factory_make("rtpulpfecdec", NULL);
    g_autoptr(GObject) storage = NULL;
    g_signal_emit_by_name(rtpbin, "get-internal-storage", 0u, &storage);
    g_object_set(decoder, "storage", storage, "pt", 100u, NULL);
    return decoder; /* rtpbin takes the floating reference */
}

static void pad_added(GstElement *rtpbin, GstPad *pad, gpointer pipeline)
{
    g_autoptr(GstCaps) caps = gst_pad_get_current_caps(pad);
    const gchar *media = caps ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "media") : NULL;
    const gchar *target = g_strcmp0(media, "video") == 0 ? "vdepay" : g_strcmp0(media, "audio") == 0 ? "adepay" : NULL;
    if (!target)
        return;
    g_autoptr(GstElement) depayloader = gst_bin_get_by_name(GST_BIN(pipeline), target);
    g_autoptr(GstPad) sink = gst_element_get_static_pad(depayloader, "sink");
    gst_pad_link(pad, sink);
}

static gboolean quit(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    if (argc < 3 || argc > 6) {
        fprintf(stderr, "usage: %s GROUP PORT [DEPAYLOADER_PROPERTIES [RTPBIN_PROPERTIES [AUDIO_SINK]]]\n", argv[0]);
        return 2;
    }
    const char *group = argv[1];
    const int port = atoi(argv[2]);
    const char *depayloaderProperties = argc > 3 ? argv[3] : "";
    const char *rtpbinProperties = argc > 4 ? argv[4] : "";
    const char *audioSink = argc > 5 ? argv[5] : "autoaudiosink";
    g_autofree gchar *description = g_strdup_printf(
        "rtpbin name=r do-lost=true %s "
        "udpsrc address=%s port=%d auto-multicast=true reuse=true caps=application/x-rtp,clock-rate=90000 "
        "  ! netsim ! r.recv_rtp_sink_0 "
        "udpsrc address=%s port=%d auto-multicast=true ! r.recv_rtcp_sink_0 "
        "udpsrc address=%s port=%d auto-multicast=true caps=application/x-rtp,clock-rate=48000 "
        "  ! netsim ! r.recv_rtp_sink_1 "
        "udpsrc address=%s port=%d auto-multicast=true ! r.recv_rtcp_sink_1 "
        "rtpvp8depay name=vdepay %s ! queue ! vp8dec ! queue ! videoconvert ! videoscale "
        "  ! video/x-raw,width=[1,1920],height=[1,1080] ! glupload ! glimagesink sync=true "
        "rtpopusdepay name=adepay ! queue ! opusdec plc=true use-inband-fec=true ! audioconvert "
        "  ! audioresample ! volume ! %s",
        rtpbinProperties, group, port, group, port + 1, group, port + 2, group, port + 3, depayloaderProperties, audioSink);

    g_autoptr(GError) error = NULL;
    GstElement *parsed = gst_parse_launch(description, &error);
    if (!parsed) {
        fprintf(stderr, "fec_reference: %s\n", error ? error->message : "cannot build the pipeline");
        return 1;
    }
    g_autoptr(GstElement) pipeline = gst_object_ref_sink(parsed);
    g_autoptr(GstElement) rtpbin = gst_bin_get_by_name(GST_BIN(pipeline), "r");

    /* The receive pads exist already, and with them each session's storage. */
    for (guint session = 0; session < 2; ++session) {
        g_autoptr(GstElement) storage = NULL;
        g_signal_emit_by_name(rtpbin, "get-storage", session, &storage);
        if (storage)
            g_object_set(storage, "size-time", (guint64)2500000000, NULL);
    }
    g_signal_connect(rtpbin, "request-pt-map", G_CALLBACK(request_pt_map), NULL);
    g_signal_connect(rtpbin, "request-fec-decoder", G_CALLBACK(request_fec_decoder), NULL);
    g_signal_connect(rtpbin, "pad-added", G_CALLBACK(pad_added), pipeline);

    g_autoptr(GMainLoop) loop = g_main_loop_new(NULL, FALSE);
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    g_main_loop_run(loop);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return 0;
}
