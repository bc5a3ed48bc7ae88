/*
 * Finds the element named "glsink" in the pipeline and puts a buffer probe on its sink pad; the
 * callback calls shown for the first buffer, and the state they share lives on the heap until the
 * probe's destroy function deletes it.
 */
#include "pipeline/video/firstpictureprobe.h"

#include <QDebug>
#include <atomic>

namespace {
struct PictureWatch {
    std::function<void()> shown;
    std::atomic<bool> reported{false};
};

// Streaming thread of the sink. Passes every buffer on; only the first one is reported.
GstPadProbeReturn first_buffer_cb(GstPad *, GstPadProbeInfo *, gpointer data)
{
    auto *watch = static_cast<PictureWatch *>(data);
    // exchange returns the old value, so only the buffer that finds false calls shown.
    if (!watch->reported.exchange(true))
        watch->shown();
    return GST_PAD_PROBE_OK;
}
} // namespace

FirstPictureProbe::FirstPictureProbe(GstElement *pipeline, std::function<void()> shown)
{
    const GstElementPtr sink(GST_IS_BIN(pipeline) ? gst_bin_get_by_name(GST_BIN(pipeline), "glsink") : nullptr);
    const GstPadPtr pad(sink ? gst_element_get_static_pad(sink.get(), "sink") : nullptr);
    if (!pad) {
        qDebug() << "No \"glsink\" sink pad: the first picture cannot be seen";
        return;
    }
    m_probe = addPadProbe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, first_buffer_cb, new PictureWatch{std::move(shown), {}},
                          [](gpointer data) { delete static_cast<PictureWatch *>(data); });
}
