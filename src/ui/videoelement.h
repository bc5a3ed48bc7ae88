#pragma once

#include <QQuickItem>
#include <QSharedPointer>
#include <gst/gst.h>

class QQuickWindow;

// The Qt Quick item through which a pipeline draws into the main window. It creates the
// GstGLVideoItem once, binds each pipeline's "glsink" to it and sets the pipeline playing.
// GUI thread only. The pipeline is owned by its helper, never by the element.
class VideoElement : public QQuickItem {
    Q_OBJECT
public:
    explicit VideoElement(QQuickItem *parent = nullptr);
    ~VideoElement() override;

    void setPipeline(GstElement *pipeline);
    // The manager is about to destroy this pipeline: forget it so nothing reaches it later.
    void forgetPipeline(GstElement *pipeline);
    void createVideoItem();
    void setupGstPipelineAndConnect(QQuickWindow *window, GstElement *pipeline);

    QQuickItem *videoItem() const { return m_videoItem.data(); }
    GstElement *currentPipeline() const { return m_gstPipeline; }

signals:
    void pipelineChanged();
    // The pipeline refused to go to PLAYING (a source that cannot open, for instance).
    void playingFailed(GstElement *pipeline);

private:
    void onPipelineChanged();
    void onBeforeSynchronizing();
    void play(GstElement *pipeline);

    QSharedPointer<QQuickItem> m_videoItem;
    GstElement *m_gstPipeline = nullptr;
    bool m_videoItemCreated = false;
};
