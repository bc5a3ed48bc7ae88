#pragma once

#include "pipeline/policy/failoverpolicy.h"

#include <QString>
#include <functional>
#include <gst/gst.h>
#include <memory>
#include <mutex>

// The watch on the bus of the current pipeline. watch() and clear() run on the GUI thread; the
// watch's source runs on the thread of the GLib context it is attached to (the main-loop thread
// in the program) and takes each message off the watched bus, handles and releases it while it
// holds the watch's lock, which watch() and clear() take too. So once clear() returns, the GLib
// thread holds nothing of the old watch's pipeline (no message, no element), and the GUI thread's
// release of that pipeline is its last: no pipeline is finalised on the GLib thread. Failures are
// only posted, tagged with the pipeline's identity, through the failure sink.
//
// Repeats of a warning are dropped as they are posted, by the bus's sync handler, and written as
// one summary a second at most from the same GLib thread (RepeatedWarnings); clear() writes the
// last ones.
class BusWatch {
public:
    // Called on the GLib thread; must only post.
    using FailureSink = std::function<void(quint64 pipelineId, FailureKind kind, const QString &reason)>;

    explicit BusWatch(FailureSink failures);
    ~BusWatch();
    BusWatch(const BusWatch &) = delete;
    BusWatch &operator=(const BusWatch &) = delete;

    // The GLib context whose thread dispatches the watches; GLib's global default when none is set.
    void setContext(GMainContext *context) { m_context = context; }
    // Watches pipeline's bus from now on, replacing the previous watch. The pipeline (a
    // GstPipeline) is its helper's, which outlives the watch.
    void watch(GstElement *pipeline, quint64 pipelineId);
    void clear();

    // One message of a bus, under the lock: logs errors and warnings, posts timeouts and errors as
    // failures, lets a pipeline whose sink drops late frames show them later. Returns FALSE, so
    // that GLib removes the source, for a bus that is no longer watched. The watch's source hands
    // it the messages it takes off the bus; any thread.
    gboolean handle(GstBus *bus, GstMessage *message);
    // The watch's source: takes the next message off bus and handles it, under the lock.
    gboolean dispatch(GstBus *bus);

private:
    struct Watch;

    bool isWatched(GstBus *bus) const;
    // With m_mutex held.
    void handleWatched(GstMessage *message);

    const FailureSink m_failures;
    GMainContext *m_context = nullptr;
    mutable std::mutex m_mutex;
    // Written on the GUI thread and read by handle(), both under m_mutex.
    std::unique_ptr<Watch> m_watch;
};
