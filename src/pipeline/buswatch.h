#pragma once

#include "pipeline/policy/failoverpolicy.h"

#include <QString>
#include <functional>
#include <gst/gst.h>
#include <memory>
#include <mutex>

// The watch on the bus of the current pipeline. watch() and clear() run on the GUI thread;
// handle() runs on the thread of the GLib context the watch is attached to (the main-loop thread
// in the program), for messages of the watched bus only. Both sides take the watch's lock, so
// that once clear() returns, handle() reaches no pipeline of the old watch. Failures are only
// posted, tagged with the pipeline's identity, through the failure sink.
//
// Repeats of a warning are dropped as they are posted, by the bus's sync handler, and written as
// one summary a second at most from the same GLib thread (RepeatedWarnings); clear() writes the
// last ones.
class BusWatch {
public:
    // Called on the GLib thread; must only post.
    using FailureSink = std::function<void(quint64 pipelineId, FailureKind kind, const QString &reason)>;

    // callback and data are what GLib calls for every message; callback is expected to hand the
    // message to handle().
    BusWatch(GSourceFunc callback, gpointer data, FailureSink failures);
    ~BusWatch();
    BusWatch(const BusWatch &) = delete;
    BusWatch &operator=(const BusWatch &) = delete;

    // The GLib context whose thread dispatches the watches; GLib's global default when none is set.
    void setContext(GMainContext *context) { m_context = context; }
    // Watches pipeline's bus from now on, replacing the previous watch. The pipeline (a
    // GstPipeline) is its helper's, which outlives the watch.
    void watch(GstElement *pipeline, quint64 pipelineId);
    void clear();

    // One message of a bus: logs errors and warnings, posts timeouts and errors as failures, lets
    // a pipeline whose sink drops late frames show them later. Returns FALSE, so that GLib removes
    // the source, for a bus that is no longer watched.
    gboolean handle(GstBus *bus, GstMessage *message);

private:
    struct Watch;

    const GSourceFunc m_callback;
    const gpointer m_callbackData;
    const FailureSink m_failures;
    GMainContext *m_context = nullptr;
    std::mutex m_mutex;
    // Written on the GUI thread and read by handle(), both under m_mutex.
    std::unique_ptr<Watch> m_watch;
};
