// The picture size checked before a decoder: a stream whose H.264 caps or VP8 keyframes claim a
// picture past the limit is dropped, with what follows it, until an allowed size comes again.
#include "pipeline/gst/gstowners.h"
#include "pipeline/video/picturesizecheck.h"

#include <QtTest>
#include <gst/gst.h>

namespace {
// A VP8 frame of 20 bytes: a keyframe claiming width x height, or an interframe.
GstBuffer *vp8Frame(bool key, int width = 0, int height = 0)
{
    // Both kinds carry the start code and size bytes, so only the lowest bit of the first byte,
    // clear for a keyframe, tells them apart. Sizes go in low byte first: 640 becomes 0x80, 0x02.
    std::uint8_t frame[20] = {std::uint8_t(key ? 0x10 : 0x11), 0, 0, 0x9d, 0x01, 0x2a,
                              std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8)};
    // The bytes are copied, so the buffer outlives this stack array. The caller owns it.
    return gst_buffer_new_memdup(frame, sizeof frame);
}

// What a probed sink pad lets through: the count of buffers and of caps events.
struct Probed {
    GstPadPtr source{gst_pad_new("src", GST_PAD_SRC)};
    GstPadPtr sink{gst_pad_new("sink", GST_PAD_SINK)};
    // Declared after the pads and so destroyed before them.
    PadProbe check;
    int buffers = 0;
    int caps = 0;

    Probed()
    {
        // Runs inside gst_pad_push() on the test's own thread, so the counts are final when a push
        // returns and need no lock. A chain function owns its buffer and must release it.
        gst_pad_set_chain_function(sink.get(), [](GstPad *pad, GstObject *, GstBuffer *buffer) {
            ++static_cast<Probed *>(GST_PAD_ELEMENT_PRIVATE(pad))->buffers;
            gst_buffer_unref(buffer);
            return GST_FLOW_OK;
        });
        gst_pad_set_event_function(sink.get(), [](GstPad *pad, GstObject *, GstEvent *event) {
            if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS)
                ++static_cast<Probed *>(GST_PAD_ELEMENT_PRIVATE(pad))->caps;
            gst_event_unref(event);
            return gboolean(TRUE);
        });
        // The captureless handlers find their object through this pointer, so a Probed must stay
        // where it was built.
        GST_PAD_ELEMENT_PRIVATE(sink.get()) = this;
        gst_pad_link(source.get(), sink.get());
        // An inactive pad refuses data, so both pads go active before the first event.
        gst_pad_set_active(source.get(), TRUE);
        gst_pad_set_active(sink.get(), TRUE);
        gst_pad_push_event(source.get(), gst_event_new_stream_start("s"));
        check = add_picture_size_check(sink.get());
    }
    void pushCaps(const char *caps)
    {
        // The event takes its own reference to the caps. The order is fixed by GStreamer:
        // stream-start, caps, segment, then buffers.
        gst_pad_push_event(source.get(), gst_event_new_caps(GstCapsPtr(gst_caps_from_string(caps)).get()));
        GstSegment segment;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        gst_pad_push_event(source.get(), gst_event_new_segment(&segment));
    }
    void push(GstBuffer *buffer) { gst_pad_push(source.get(), buffer); }
};
} // namespace

class TestPictureSizeCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }

    void allowedSizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("full HD") << 1920 << 1080 << true;
        QTest::addRow("8192 a side, 16 megapixels") << 8192 << 2048 << true;
        // Only 131088 pixels, so the side limit alone refuses it.
        QTest::addRow("a side too long") << 8193 << 16 << false;
        // Both sides are under 8192, but 4097 x 4096 is 4096 pixels more than the 16777216 of the
        // row allowed above.
        QTest::addRow("too many pixels in all") << 4097 << 4096 << false;
        QTest::addRow("the largest a VP8 header can claim") << 16383 << 16383 << false;
        QTest::addRow("no picture") << 0 << 1080 << false;
    }
    void allowedSizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedPictureSize({width, height}), allowed);
    }

    void vp8Header()
    {
        // The fields hold 0xffff and 0x4168. Without masking the top two bits they would read as
        // 65535 and 16744.
        GstBufferPtr key(vp8Frame(true, 16383 | 0xc000, 360 | 0x4000)); // scale bits are not size
        GstMapInfo map;
        QVERIFY(gst_buffer_map(key.get(), &map, GST_MAP_READ));
        const std::optional<PictureSize> size = vp8KeyframeSize(map.data, map.size);
        QVERIFY(size);
        QCOMPARE(size->width, 16383);
        QCOMPARE(size->height, 360);
        // The height's high byte is the tenth, so nine bytes must give no size.
        QVERIFY(!vp8KeyframeSize(map.data, 9));
        gst_buffer_unmap(key.get(), &map);
        GstBufferPtr inter(vp8Frame(false, 640, 360));
        QVERIFY(gst_buffer_map(inter.get(), &map, GST_MAP_READ));
        QVERIFY(!vp8KeyframeSize(map.data, map.size));
        gst_buffer_unmap(inter.get(), &map);
    }

    void h264Caps()
    {
        Probed probed;
        probed.pushCaps("video/x-h264, width=(int)16383, height=(int)16383");
        probed.push(gst_buffer_new_allocate(nullptr, 16, nullptr));
        QCOMPARE(probed.caps, 0);
        QCOMPARE(probed.buffers, 0);
        probed.pushCaps("video/x-h264, width=(int)1280, height=(int)720");
        probed.push(gst_buffer_new_allocate(nullptr, 16, nullptr));
        // The totals include the first push: its buffer was dropped for good, not held back until
        // the allowed caps.
        QCOMPARE(probed.caps, 1);
        QCOMPARE(probed.buffers, 1);
    }

    void vp8Keyframes()
    {
        Probed probed;
        // These caps name no size, which leaves the keyframes to tell it.
        probed.pushCaps("video/x-vp8");
        probed.push(vp8Frame(true, 640, 360));
        probed.push(vp8Frame(false));
        QCOMPARE(probed.buffers, 2);
        probed.push(vp8Frame(true, 16383, 16383));
        // These interframes claim nothing themselves; they go because the keyframe they build on
        // was dropped.
        probed.push(vp8Frame(false));
        probed.push(vp8Frame(false));
        QCOMPARE(probed.buffers, 2);
        probed.push(vp8Frame(true, 640, 360));
        probed.push(vp8Frame(false));
        QCOMPARE(probed.buffers, 4);
    }
};

QTEST_GUILESS_MAIN(TestPictureSizeCheck)
#include "tst_picturesizecheck.moc"
