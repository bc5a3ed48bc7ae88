#pragma once

#include <QQuickItem>
#include <gst/gst.h>

class VideoSinkPart;

// The window's item that shows the current pipeline's picture, as the pipeline manager sees it;
// the video element implements it. The pipeline and its sink part stay their helper's. GUI thread
// only.
class PipelineView : public QQuickItem {
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;

    // Shows this playing pipeline's picture from now on: its sink part (none where the pipeline
    // has no "glsink" to hold back) joins once the window's OpenGL context exists. null is skipped.
    virtual void setPipeline(GstElement *pipeline, VideoSinkPart *sinkPart) = 0;
    // The manager is about to destroy this pipeline: forget it so nothing reaches it later.
    virtual void forgetPipeline(GstElement *pipeline) = 0;

signals:
    // The pipeline's sink part refused to start (a sink without its OpenGL context, for instance).
    void playingFailed(GstElement *pipeline);
};
