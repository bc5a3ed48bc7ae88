#pragma once

#include "pipeline/pipelineview.h"

#include <QSharedPointer>
#include <QString>

class ImageVideoItem;
class QQuickWindow;

// The Qt Quick item through which a pipeline draws into the main window. It creates the video item
// once (a GstGLVideoItem, or an ImageVideoItem under the image output), binds each pipeline's
// "glsink" to it and, once the window's OpenGL context
// exists, lets the pipeline's sink part join the playing pipeline. GUI thread, except the reading
// of the renderer's name. The pipeline and its sink part are owned by their helper, never by the
// element.
class VideoElement : public PipelineView {
    Q_OBJECT
public:
    explicit VideoElement(QQuickItem *parent = nullptr);
    ~VideoElement() override;

    void setPipeline(GstElement *pipeline, VideoSinkPart *sinkPart) override;
    void forgetPipeline(GstElement *pipeline) override;
    void createVideoItem();
    void setupGstPipelineAndConnect(QQuickWindow *window, GstElement *pipeline);

    QQuickItem *videoItem() const { return m_videoItem.data(); }
    GstElement *currentPipeline() const { return m_gstPipeline; }

signals:
    void pipelineChanged();

private:
    void onPipelineChanged();
    void onBeforeSynchronizing();
    // The sink part joins the playing pipeline; one that cannot start is reported.
    void joinSinkPart();
    // Fills this element with the video item just made.
    void placeVideoItem();
    // Takes the GL_RENDERER of the window's OpenGL context once its scene graph has one.
    void watchRenderer(QQuickWindow *window);

    QSharedPointer<QQuickItem> m_videoItem;
    ImageVideoItem *m_imageItem = nullptr; // m_videoItem, where it is one
    GstElement *m_gstPipeline = nullptr;
    VideoSinkPart *m_sinkPart = nullptr; // m_gstPipeline's, borrowed with it
    QString m_glRenderer;                // empty until the scene graph has its context
    bool m_videoItemCreated = false;
};
