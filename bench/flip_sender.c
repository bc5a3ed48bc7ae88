/* A live MPEG-TS (H.264 + AAC) over RTP sender whose whole picture flips between black and white,
 * for the benchmarks; with "fec", a "fec" stream in its place (VP8 with 20% ULP FEC and Opus on
 * ports PORT..PORT+3). It prints the instant each flipped frame was made:
 *
 *   flip_sender GROUP PORT PERIOD_MS [black|white] [fec]
 *
 * The picture starts black (or white) and flips every PERIOD_MS; with PERIOD_MS 0 it never flips.
 *
 * Output lines: "<CLOCK_MONOTONIC ns> bright|dark", the frame's capture time (the pipeline's base
 * time plus the buffer's timestamp on GStreamer's monotonic system clock). Ends on SIGTERM/SIGINT.
 */
#include <glib-unix.h>
#include <gst/gst.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { patternWhite = 3, patternBlack = 2 };

static GstElement *pipeline;
static GstElement *source;
static int last_bright = -1;

/* Streaming thread: one I420 frame; its first luma byte tells its colour. */
static GstPadProbeReturn frame_made(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    const int bright = map.data[0] > 128;
    gst_buffer_unmap(buffer, &map);
    if (bright != last_bright) {
        last_bright = bright;
        const GstClockTime made = gst_element_get_base_time(pipeline) + GST_BUFFER_PTS(buffer);
        printf("%llu %s\n", (unsigned long long)made, bright ? "bright" : "dark");
        fflush(stdout);
    }
    return GST_PAD_PROBE_OK;
}

static gboolean flip(gpointer data)
{
    int pattern;
    g_object_get(source, "pattern", &pattern, NULL);
    g_object_set(source, "pattern", pattern == patternWhite ? patternBlack : patternWhite, NULL);
    return G_SOURCE_CONTINUE;
}

static gboolean stop(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    if (argc < 4) {
        fprintf(stderr, "usage: flip_sender GROUP PORT PERIOD_MS [black|white]\n");
        return 2;
    }
    const int period_ms = atoi(argv[3]);
    const int first_pattern = argc > 4 && strcmp(argv[4], "white") == 0 ? patternWhite : patternBlack;
    const int port = atoi(argv[2]);
    gchar *description = argc > 5 && strcmp(argv[5], "fec") == 0 ? g_strdup_printf(
        "rtpbin name=r fec-encoders=\"fec,0=\\\"rtpulpfecenc\\ percentage\\=20\\ pt\\=100\\ multipacket\\=true\\\";\" "
        "videotestsrc name=src is-live=true pattern=%d ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1 "
        "! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=30 target-bitrate=1500000 ! rtpvp8pay pt=96 ! r.send_rtp_sink_0 "
        "r.send_rtp_src_0 ! udpsink host=%s port=%d auto-multicast=true ttl-mc=0 sync=false "
        "r.send_rtcp_src_0 ! udpsink host=%s port=%d auto-multicast=true ttl-mc=0 sync=false async=false "
        "audiotestsrc is-live=true ! audioconvert ! opusenc ! rtpopuspay pt=97 ! r.send_rtp_sink_1 "
        "r.send_rtp_src_1 ! udpsink host=%s port=%d auto-multicast=true ttl-mc=0 sync=false "
        "r.send_rtcp_src_1 ! udpsink host=%s port=%d auto-multicast=true ttl-mc=0 sync=false async=false",
        first_pattern, argv[1], port, argv[1], port + 1, argv[1], port + 2, argv[1], port + 3) : g_strdup_printf(
        "mpegtsmux name=mux alignment=7 ! rtpmp2tpay ! udpsink host=%s port=%s auto-multicast=true ttl-mc=0 sync=false "
        "videotestsrc name=src is-live=true pattern=%d ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1 "
        "! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=30 bitrate=3000 ! h264parse ! queue ! mux. "
        "audiotestsrc is-live=true ! audioconvert ! avenc_aac ! aacparse ! queue ! mux.",
        argv[1], argv[2], first_pattern);
    GError *error = NULL;
    pipeline = gst_parse_launch(description, &error);
    g_free(description);
    if (!pipeline) {
        fprintf(stderr, "flip_sender: %s\n", error ? error->message : "no pipeline");
        return 1;
    }
    /* The frames' timestamps count on the monotonic clock that the screen probe reads too. */
    GstClock *clock = g_object_new(GST_TYPE_SYSTEM_CLOCK, "clock-type", GST_CLOCK_TYPE_MONOTONIC, NULL);
    gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
    gst_object_unref(clock);
    source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstPad *pad = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, frame_made, NULL, NULL);
    gst_object_unref(pad);

    GMainLoop *loop = g_main_loop_new(NULL, FALSE);
    if (period_ms > 0)
        g_timeout_add(period_ms, flip, NULL);
    g_unix_signal_add(SIGTERM, stop, loop);
    g_unix_signal_add(SIGINT, stop, loop);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    g_main_loop_run(loop);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    g_main_loop_unref(loop);
    return 0;
}
