/*
 * Takes a pipeline to the screen in two steps that may lie apart in time: binding its sink to the
 * video item, then joining its sink part. setPipeline stores both pointers and emits
 * pipelineChanged, whose slot makes the item if needed, binds "glsink" and joins at once when
 * there is no window or the scene graph is ready. Where there is a window, a one-shot
 * beforeSynchronizing hook joins as well. forgetPipeline clears the pointers without a signal, so
 * a hook still pending finds nothing to join.
 */
#include "ui/videoelement.h"

#include "pipeline/gst/gstowners.h"
#include "pipeline/video/videooutput.h"
#include "pipeline/video/videosinkpart.h"
#include "ui/imagevideoitem.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>

VideoElement::VideoElement(QQuickItem *parent)
    : PipelineView(parent)
{
    qDebug() << "Instantiating VideoElement";
    // The software adaptation has no context of its own to read the renderer from.
    if (windowVideoOutput() == VideoOutput::Image)
        m_glRenderer = displayGlRenderer();
    // Emitter and receiver are one object, so on the GUI thread the slot runs inside the emit,
    // before setPipeline returns.
    connect(this, &VideoElement::pipelineChanged, this, &VideoElement::onPipelineChanged);
    connect(this, &QQuickItem::windowChanged, this, &VideoElement::watchRenderer);
    qDebug() << "Done instantiating VideoElement";
}

VideoElement::~VideoElement() = default;

void VideoElement::watchRenderer(QQuickWindow *window)
{
    // windowChanged also comes with null, when the item leaves its window.
    if (!window)
        return;
    // Render thread (or the GUI thread, where it renders), with the context current.
    connect(
        window, &QQuickWindow::sceneGraphInitialized, this,
        [this] {
            // The context is current on the emitting thread, hence the direct connection: a queued
            // call would run where there may be none.
            const QOpenGLContext *context = QOpenGLContext::currentContext();
            const GLubyte *name = context ? context->functions()->glGetString(GL_RENDERER) : nullptr;
            // A null name becomes an empty string here, so a failed glGetString does no harm.
            const QString renderer = QString::fromUtf8(reinterpret_cast<const char *>(name));
            if (!context)
                return;
            // Ahead of the synchronisation that lets the sink part join.
            QMetaObject::invokeMethod(this, [this, renderer] {
                // Written on the element's own thread, where joinSinkPart reads it, so the member
                // needs no lock.
                m_glRenderer = renderer;
                qInfo() << "OpenGL renderer of the window:" << renderer;
            });
        },
        Qt::DirectConnection);
}

void VideoElement::setPipeline(GstElement *pipeline, VideoSinkPart *sinkPart)
{
    qDebug() << "Inside setPipeline";
    if (!pipeline) {
        qDebug() << "New pipeline is null, skipping set";
        return;
    }
    qDebug() << "New pipeline is not NULL, proceeding";
    if (pipeline != m_gstPipeline) {
        qDebug() << "Updating pipeline";
        m_gstPipeline = pipeline;
    }
    // Stored before the emit, because the slot may call joinSinkPart straight away. Setting the
    // same pipeline again also gets here and binds it anew.
    m_sinkPart = sinkPart;
    emit pipelineChanged();
    qDebug() << "Emitted pipelineChange event";
}

void VideoElement::forgetPipeline(GstElement *pipeline)
{
    // A late call for an earlier pipeline changes nothing: after A and then B were set, forgetting
    // A leaves B in place.
    if (pipeline && pipeline == m_gstPipeline) {
        if (m_imageItem)
            m_imageItem->show(nullptr);
        m_gstPipeline = nullptr;
        m_sinkPart = nullptr;
    }
}

void VideoElement::onPipelineChanged()
{
    qDebug() << "Got a signal from the pipeline changing";
    if (!m_gstPipeline) {
        qDebug() << "Pipeline is null, not connecting it";
        return;
    }
    qDebug() << "Calling setupGstPipelineAndConnect";
    setupGstPipelineAndConnect(window(), m_gstPipeline);
    qDebug() << "Done calling setupGstPipelineAndConnect";
}

void VideoElement::setupGstPipelineAndConnect(QQuickWindow *window, GstElement *pipeline)
{
    qDebug() << "Inside setupGstPipelineAndConnect";
    m_gstPipeline = pipeline;
    if (!pipeline) {
        qDebug() << "m_gstPipeline is not set, fatal error";
        qDebug() << "Done with setupGstPipelineAndConnect";
        return;
    }

    // Comes before the sink is bound, since both m_imageItem and the "widget" value below are made
    // by it.
    createVideoItem();

    qDebug() << "Calling gst_bin_get_by_name " << static_cast<void *>(pipeline);
    // The lookup also searches nested bins and returns a reference the caller must release, which
    // the owning pointer holds until this function ends.
    const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline), "glsink"));
    if (sink) {
        qDebug() << "Got gstSink successfully";
        qDebug() << "Calling createVideoItem";
        if (m_imageItem)
            m_imageItem->show(sink.get());
        else if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink.get()), "widget"))
            g_object_set(sink.get(), "widget", static_cast<gpointer>(m_videoItem.data()), nullptr);
    } else {
        qDebug() << "Unable to get gstSink";
    }
    qDebug() << "Done with createVideoItem";

    // The hook runs on the GUI thread: queued when the render thread emits the signal.
    if (window)
        connect(window, &QQuickWindow::beforeSynchronizing, this, &VideoElement::onBeforeSynchronizing);
    // The sink needs the window's GL context: before the scene graph exists the hook lets it join.
    if (!window || window->isSceneGraphInitialized())
        joinSinkPart();
    qDebug() << "Connecting beforeSynchronizing to gstElementPlayer";
    qDebug() << "Done with setupGstPipelineAndConnect";
}

// With the scene graph ready, setupGstPipelineAndConnect has already joined and this joins again
// at the next frame, so join() has to bear repeated calls for one pipeline.
void VideoElement::onBeforeSynchronizing()
{
    QQuickWindow *quickWindow = window();
    if (!quickWindow) {
        qDebug() << "Window() could not be retrieved";
        return;
    }
    qDebug() << "Disconnecting beforeSynchronizing";
    // Only this element's connections: the video item may listen to the same signal.
    disconnect(quickWindow, &QQuickWindow::beforeSynchronizing, this, nullptr);
    qDebug() << "Joining the video sink of pipeline" << static_cast<void *>(m_gstPipeline);
    // The pipeline may have been stopped since the hook was connected.
    joinSinkPart();
    qDebug() << "Video sink joined inside videoelement, finished";
}

void VideoElement::joinSinkPart()
{
    if (m_gstPipeline && m_sinkPart && !m_sinkPart->join(m_glRenderer))
        emit playingFailed(m_gstPipeline);
}

void VideoElement::createVideoItem()
{
    // Only placeVideoItem sets this flag, so after a failed QML load the next pipeline tries
    // again.
    if (m_videoItemCreated)
        return;
    qDebug() << "Creating video item";
    if (windowVideoOutput() == VideoOutput::Image) {
        m_imageItem = new ImageVideoItem;
        m_imageItem->setObjectName(QStringLiteral("videoItem"));
        m_videoItem.reset(m_imageItem);
        placeVideoItem();
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    if (!engine) {
        qDebug() << "No qml engine to load visualization.";
        return;
    }
    qDebug() << "Instantiating QQmlComponent";
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/GstVideo.qml")), this);
    qDebug() << "Resetting qt quick item";
    QObject *created = component.create();
    // A root object that is no QQuickItem casts to null and is deleted here, as nothing else would
    // own it.
    auto *item = qobject_cast<QQuickItem *>(created);
    if (!item)
        delete created;
    m_videoItem.reset(item);
    if (!m_videoItem) {
        qDebug() << "Failed to load QML component.";
        qDebug() << "Component status:" << component.status();
        if (component.isError())
            qDebug() << "Error list:" << component.errors();
        return;
    }
    qDebug() << "Created video item from GstVideo.qml";
    placeVideoItem();
}

void VideoElement::placeVideoItem()
{
    // The parent comes first because anchors accept only a parent or sibling. It is a visual
    // parent; m_videoItem keeps the ownership.
    m_videoItem->setParentItem(this);
    QQmlProperty fill(m_videoItem.data(), QStringLiteral("anchors.fill"));
    fill.write(QVariant::fromValue<QQuickItem *>(this));
    qDebug() << fill.read();
    m_videoItemCreated = true;
}
