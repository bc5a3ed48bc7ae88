#pragma once

#include <QQuickItem>
#include <gst/gst.h>

// The window's item that shows the current pipeline's picture, as the pipeline manager sees it;
// the video element implements it. The pipeline stays its helper's. GUI thread only.
class PipelineView : public QQuickItem {
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;

    // Shows this pipeline's picture from now on and sets the pipeline playing; null is skipped.
    virtual void setPipeline(GstElement *pipeline) = 0;
    // The manager is about to destroy this pipeline: forget it so nothing reaches it later.
    virtual void forgetPipeline(GstElement *pipeline) = 0;

signals:
    // The pipeline refused to go to PLAYING (a source that cannot open, for instance).
    void playingFailed(GstElement *pipeline);
};
