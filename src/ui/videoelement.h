#pragma once

#include "pipeline/pipelineview.h"

#include <QSharedPointer>

class QQuickWindow;

// The Qt Quick item through which a pipeline draws into the main window. It creates the
// GstGLVideoItem once, binds each pipeline's "glsink" to it and sets the pipeline playing.
// GUI thread only. The pipeline is owned by its helper, never by the element.
class VideoElement : public PipelineView {
    Q_OBJECT
public:
    explicit VideoElement(QQuickItem *parent = nullptr);
    ~VideoElement() override;

    void setPipeline(GstElement *pipeline) override;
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
    void play(GstElement *pipeline);

    QSharedPointer<QQuickItem> m_videoItem;
    GstElement *m_gstPipeline = nullptr;
    bool m_videoItemCreated = false;
};
