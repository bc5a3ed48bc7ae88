#pragma once

#include <glib.h>

// Body of the "Orvex-main-loop" thread: runs the GLib default main context until the loop quits.
gpointer mainLoopThreadFunc(gpointer loop);

// The GLib main loop on the default context, run on a thread of its own. GStreamer bus watches
// are dispatched there. Created and stopped on the GUI thread.
class GlibMainLoopThread {
public:
    GlibMainLoopThread();
    ~GlibMainLoopThread();
    GlibMainLoopThread(const GlibMainLoopThread &) = delete;
    GlibMainLoopThread &operator=(const GlibMainLoopThread &) = delete;

    // Quits the loop and joins the thread; safe to call more than once.
    void quitAndJoin();

private:
    GMainLoop *m_loop = nullptr;
    GThread *m_thread = nullptr;
};
