#pragma once

#include "pipeline/gst/gstowners.h"

#include <QQuickItem>
#include <QSize>
#include <memory>

struct PictureHandover;

// The video item of the image output (videooutput.h): paints the pictures of a pipeline's appsink
// "glsink", made the item's size by the pipeline's videoconvertscale, straight into the window
// drawn by Qt Quick's software adaptation. The picture keeps its shape: the converter puts black
// bars around it.
//
// GUI thread, except the appsink's callback on the streaming thread, which only stores the newest
// picture under the handover's lock and asks for an update, queued, as qmlglsink does.
class ImageVideoItem : public QQuickItem {
    Q_OBJECT
public:
    explicit ImageVideoItem(QQuickItem *parent = nullptr);
    ~ImageVideoItem() override;

    // Shows the pictures of sink (an appsink "glsink" of the image output) from now on, in place of
    // those of any earlier one; null: none.
    void show(GstElement *sink);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    // Sets the caps of the pipeline's "windowsize" to the item's size in pixels, when it changed.
    void askForPictureSize();

    std::shared_ptr<PictureHandover> m_handover;
    GstElementPtr m_sink;
    GstElementPtr m_sizeFilter; // the capsfilter ahead of m_sink
    QSize m_askedSize;
    quint64 m_shown = 0; // pictures taken for drawing, for the log
};
