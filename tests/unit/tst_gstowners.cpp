// Owners of pad probes and signal handlers: what they attached goes with them, whether the
// object it was attached to is still there or already gone.
#include "pipeline/gst/bytecounter.h"
#include "pipeline/gst/gstowners.h"

#include <QtTest>

namespace {
// One buffer of four bytes pushed through the source pad of an identity element.
void pushBuffer(GstElement *identity)
{
    const GstPadPtr src(gst_element_get_static_pad(identity, "src"));
    const GstPadPtr sink(gst_element_get_static_pad(identity, "sink"));
    GstPadPtr peer(GST_PAD(gst_object_ref_sink(gst_pad_new("peer", GST_PAD_SINK))));
    gst_pad_set_chain_function(peer.get(), [](GstPad *, GstObject *, GstBuffer *buffer) {
        gst_buffer_unref(buffer);
        return GST_FLOW_OK;
    });
    gst_pad_link(src.get(), peer.get());
    gst_pad_set_active(peer.get(), TRUE);
    gst_element_set_state(identity, GST_STATE_PLAYING);
    gst_pad_send_event(sink.get(), gst_event_new_stream_start("s"));
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_BYTES);
    gst_pad_send_event(sink.get(), gst_event_new_segment(&segment));
    gst_pad_chain(sink.get(), gst_buffer_new_allocate(nullptr, 4, nullptr));
    gst_element_set_state(identity, GST_STATE_NULL);
    gst_pad_unlink(src.get(), peer.get());
}

void countCall(GObject *, GParamSpec *, gpointer data)
{
    ++*static_cast<int *>(data);
}
} // namespace

class TestGstOwners : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        // Removing a probe or handler twice, or from an object that is gone, is a GLib warning or critical.
        g_log_set_always_fatal(GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    }

    // The probe counts while its owner lives and stops when the owner goes, though the element stays.
    void probeGoesWithOwner()
    {
        const GstElementPtr identity = adoptFloating(gst_element_factory_make("identity", nullptr));
        ByteCounter bytes{0};
        {
            const PadProbe probe = add_byte_counter(identity.get(), &bytes);
            QVERIFY(probe);
            pushBuffer(identity.get());
            QCOMPARE(bytes.load(), quint64(4));
        }
        pushBuffer(identity.get());
        QCOMPARE(bytes.load(), quint64(4));
    }

    // An owner that outlives its object, and one that was moved from, detach nothing and say nothing.
    void ownerOutlivesObject()
    {
        ByteCounter bytes{0};
        int calls = 0;
        PadProbe probe;
        SignalConnection handler;
        {
            const GstElementPtr identity = adoptFloating(gst_element_factory_make("identity", nullptr));
            probe = add_byte_counter(identity.get(), &bytes);
            handler = connectSignal(identity.get(), "notify::name", G_CALLBACK(countCall), &calls);
            SignalConnection moved = std::move(handler);
            QVERIFY(!handler);
            gst_object_set_name(GST_OBJECT(identity.get()), "renamed");
            QCOMPARE(calls, 1);
            handler = std::move(moved);
        }
        QVERIFY(probe);
        QVERIFY(handler);
        probe.reset();
        handler.reset();
        QVERIFY(!probe);
    }

    void handlerGoesWithOwner()
    {
        const GstElementPtr identity = adoptFloating(gst_element_factory_make("identity", nullptr));
        int calls = 0;
        {
            const SignalConnection handler = connectSignal(identity.get(), "notify::name", G_CALLBACK(countCall), &calls);
            gst_object_set_name(GST_OBJECT(identity.get()), "first");
        }
        gst_object_set_name(GST_OBJECT(identity.get()), "second");
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestGstOwners)
#include "tst_gstowners.moc"
