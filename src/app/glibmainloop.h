#pragma once

#include <glib.h>

// Body of the "Orvex-main-loop" thread: runs the loop's context, as the thread's default, until
// the loop quits.
gpointer mainLoopThreadFunc(gpointer loop);

// A GLib main loop on a thread of its own; GStreamer bus watches are dispatched there. It runs a
// main context of its own rather than GLib's global default one: Qt Multimedia's GStreamer
// backend (the window's native player) puts sources on the global default context and stops
// showing its picture when another thread dispatches them. Created and stopped on the GUI thread.
class GlibMainLoopThread {
public:
    GlibMainLoopThread();
    ~GlibMainLoopThread();
    GlibMainLoopThread(const GlibMainLoopThread &) = delete;
    GlibMainLoopThread &operator=(const GlibMainLoopThread &) = delete;

    // The context the thread runs: attach sources here to have them dispatched on it.
    GMainContext *context() const { return m_context; }

    // Quits the loop and joins the thread; safe to call more than once.
    void quitAndJoin();

private:
    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    GThread *m_thread = nullptr;
};
