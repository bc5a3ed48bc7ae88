#include "ui/webpanelgraphics.h"

#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QThread>
#include <memory>

// Exported by Qt Gui without a public declaration; the web engine finds the context through it.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {
QOpenGLContext *webPanelShareContext = nullptr;

// Runs on the GUI thread as the application object goes, after the web engine's own clean-up.
void deleteWebPanelShareContext()
{
    if (QOpenGLContext::globalShareContext() == webPanelShareContext)
        qt_gl_set_global_share_context(nullptr);
    // The share group is the scene graph's, which Qt Quick gives to the window's render thread.
    // That thread has ended with the window, and a group whose last context goes on another
    // thread is left to that thread's event loop to delete: brought to this thread, it goes
    // with its last context here.
    QOpenGLContextGroup *group = webPanelShareContext->shareGroup();
    if (group && !group->thread())
        group->moveToThread(QThread::currentThread());
    delete webPanelShareContext;
    webPanelShareContext = nullptr;
}
} // namespace

bool prepareWebPanelGraphics(QObject *root)
{
    if (QOpenGLContext::globalShareContext())
        return true;
    auto *window = qobject_cast<QQuickWindow *>(root);
    // A window drawn by Qt Quick's software adaptation has no context to share: the web engine
    // composes its pages in software there.
    if (!window || QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
        return true;
    QOpenGLContext *sceneGraph = window->openglContext();
    if (!sceneGraph)
        return false;

    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(sceneGraph->format());
    context->setShareContext(sceneGraph);
    if (!context->create()) {
        // The web engine then composes its pages in software.
        qWarning() << "No OpenGL context to share with the web panels";
        return true;
    }
    webPanelShareContext = context.release();
    qAddPostRoutine(deleteWebPanelShareContext);
    qt_gl_set_global_share_context(webPanelShareContext);
    return true;
}
