#include "app/glibmainloop.h"

#include <QDebug>

namespace {

// Dispatched by the loop's own thread; ends the loop it runs.
gboolean quitLoop_cb(gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop *>(loop));
    return G_SOURCE_REMOVE;
}

} // namespace

gpointer mainLoopThreadFunc(gpointer loop)
{
    auto *mainLoop = static_cast<GMainLoop *>(loop);
    GMainContext *context = g_main_loop_get_context(mainLoop);
    qDebug() << "mainLoopThreadFunc: starting GMainLoop";
    g_main_context_push_thread_default(context);
    g_main_loop_run(mainLoop);
    g_main_context_pop_thread_default(context);
    qDebug() << "mainLoopThreadFunc: GMainLoop ended";
    return nullptr;
}

GlibMainLoopThread::GlibMainLoopThread()
    : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
{
    GError *error = nullptr;
    m_thread = g_thread_try_new("Orvex-main-loop", mainLoopThreadFunc, m_loop, &error);
    if (!m_thread) {
        qWarning() << "Cannot start the GLib main-loop thread:" << (error ? error->message : "");
        g_clear_error(&error);
    }
}

GlibMainLoopThread::~GlibMainLoopThread()
{
    quitAndJoin();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void GlibMainLoopThread::quitAndJoin()
{
    if (!m_thread)
        return;
    // g_main_loop_quit before the thread has entered g_main_loop_run would be lost and the join
    // would never return. A source on the loop's context is dispatched once it runs, however
    // early this is called.
    GSource *source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_HIGH);
    g_source_set_callback(source, quitLoop_cb, m_loop, nullptr);
    g_source_attach(source, m_context);
    g_source_unref(source);
    g_thread_join(m_thread);
    m_thread = nullptr;
}
