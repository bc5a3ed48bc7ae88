/* An SRTP sender that moves to its next master key mid-stream, as an event's sender does when the
 * key service rotates the keys:
 *
 *   srtp_rotating_sender DESCRIPTION KEY1 MKI1 KEY2 MKI2 SECONDS
 *
 * Runs the gst-launch DESCRIPTION, which holds an srtpenc named "enc", with KEY1 (hex, key and
 * salt) and MKI1 (hex); after SECONDS it gives enc KEY2 and MKI2, which it uses from its next
 * packet on, and prints "moved to the next key". Ends on SIGTERM or SIGINT.
 */
#include <glib-unix.h>
#include <gst/gst.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Keys {
    GstElement *encoder;
    const char *key;
    const char *mki;
};

static GstBuffer *buffer_from_hex(const char *hex)
{
    const size_t length = strlen(hex) / 2;
    guint8 *bytes = g_malloc(length);
    for (size_t i = 0; i < length; ++i)
        sscanf(hex + 2 * i, "%2hhx", &bytes[i]);
    return gst_buffer_new_wrapped(bytes, length);
}

static void give_keys(GstElement *encoder, const char *key, const char *mki)
{
    GstBuffer *key_buffer = buffer_from_hex(key);
    GstBuffer *mki_buffer = buffer_from_hex(mki);
    g_object_set(encoder, "key", key_buffer, "mki", mki_buffer, NULL);
    gst_buffer_unref(key_buffer);
    gst_buffer_unref(mki_buffer);
}

static gboolean move_to_next_key(gpointer data)
{
    const struct Keys *next = data;
    give_keys(next->encoder, next->key, next->mki);
    printf("moved to the next key\n");
    fflush(stdout);
    return G_SOURCE_REMOVE;
}

static gboolean quit(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char *argv[])
{
    if (argc != 7) {
        fprintf(stderr, "usage: %s DESCRIPTION KEY1 MKI1 KEY2 MKI2 SECONDS\n", argv[0]);
        return 2;
    }
    gst_init(NULL, NULL);
    GError *error = NULL;
    GstElement *pipeline = gst_parse_launch(argv[1], &error);
    if (!pipeline) {
        fprintf(stderr, "%s\n", error ? error->message : "no pipeline");
        return 1;
    }
    GstElement *encoder = gst_bin_get_by_name(GST_BIN(pipeline), "enc");
    if (!encoder) {
        fprintf(stderr, "the description has no srtpenc named enc\n");
        return 1;
    }
    give_keys(encoder, argv[2], argv[3]);
    struct Keys next = {encoder, argv[4], argv[5]};
    GMainLoop *loop = g_main_loop_new(NULL, FALSE);
    g_timeout_add_seconds((guint)atoi(argv[6]), move_to_next_key, &next);
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    g_main_loop_run(loop);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(encoder);
    gst_object_unref(pipeline);
    g_main_loop_unref(loop);
    return 0;
}
