#include "ui/imagevideoitem.h"

#include "pipeline/video/videooutput.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <mutex>

// What the streaming thread hands to the GUI thread: the newest picture not yet taken, and the item
// to tell, null once the item has gone. Shared by the item and the callbacks of every sink it showed.
struct PictureHandover {
    std::mutex lock;
    GstSamplePtr newest;            // guarded by lock
    ImageVideoItem *item = nullptr; // guarded by lock
    quint64 replaced = 0;           // pictures replaced by a newer one before they were drawn; guarded by lock
};

namespace {
constexpr quint64 picturesPerLogLine = 600;

// A decoded picture mapped for reading, as a QImage over the mapped memory, for as long as it lives.
class MappedPicture {
public:
    explicit MappedPicture(GstSamplePtr sample) : m_sample(std::move(sample))
    {
        GstVideoInfo info;
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(m_sample.get()))
            || !gst_video_frame_map(&m_frame, &info, gst_sample_get_buffer(m_sample.get()), GST_MAP_READ))
            return;
        m_mapped = true;
        m_image = QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&m_frame, 0)),
                         GST_VIDEO_FRAME_WIDTH(&m_frame), GST_VIDEO_FRAME_HEIGHT(&m_frame),
                         GST_VIDEO_FRAME_PLANE_STRIDE(&m_frame, 0), QImage::Format_RGB32);
    }
    MappedPicture(const MappedPicture &) = delete;
    MappedPicture &operator=(const MappedPicture &) = delete;
    ~MappedPicture()
    {
        m_image = QImage();
        if (m_mapped)
            gst_video_frame_unmap(&m_frame);
    }
    const QImage &image() const { return m_image; }

private:
    GstSamplePtr m_sample;
    GstVideoFrame m_frame{};
    bool m_mapped = false;
    QImage m_image;
};

// Paints the picture with the software adaptation's painter: where the picture is the item's size
// (the converter makes it so), one copy into the window's backing store.
class PictureNode : public QSGRenderNode {
public:
    explicit PictureNode(QQuickWindow *window) : m_window(window) {}

    void setPicture(std::unique_ptr<MappedPicture> picture) { m_picture = std::move(picture); }
    void setRect(const QRectF &rect) { m_rect = rect; }

    // The scene graph's render thread (the GUI thread with the basic render loop).
    void render(const RenderState *state) override
    {
        QSGRendererInterface *renderer = m_window->rendererInterface();
        auto *painter = static_cast<QPainter *>(renderer->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || !m_picture || m_picture->image().isNull())
            return;
        const QRegion *clip = state->clipRegion();
        if (clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip); // before the transform, which it must not take
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        const QImage &image = m_picture->image();
        if (QSizeF(image.size()) == m_rect.size()) {
            painter->drawImage(m_rect.topLeft(), image);
            return;
        }
        // A picture made for the item's earlier size, until the converter has the new one: its
        // shape kept, black around it, as the converter would make it.
        QSizeF fitted = QSizeF(image.size()).scaled(m_rect.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(m_rect.center());
        painter->fillRect(m_rect, Qt::black);
        painter->drawImage(target, image);
    }
    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | DepthAwareRendering | OpaqueRendering; }
    QRectF rect() const override { return m_rect; }

private:
    QQuickWindow *m_window;
    std::unique_ptr<MappedPicture> m_picture;
    QRectF m_rect;
};

// Streaming thread of the sink; takes the handover's lock.
GstFlowReturn handOver(GstSamplePtr sample, gpointer data)
{
    if (!sample)
        return GST_FLOW_OK;
    auto &handover = **static_cast<std::shared_ptr<PictureHandover> *>(data);
    const std::lock_guard<std::mutex> guard(handover.lock);
    if (handover.newest)
        ++handover.replaced;
    handover.newest = std::move(sample);
    if (ImageVideoItem *item = handover.item)
        QMetaObject::invokeMethod(item, &QQuickItem::update, Qt::QueuedConnection);
    return GST_FLOW_OK;
}

GstFlowReturn takeSample(GstAppSink *sink, gpointer data)
{
    return handOver(GstSamplePtr(gst_app_sink_pull_sample(sink)), data);
}

// The first picture of a start is shown as it arrives, as the OpenGL output's sink shows its
// preroll picture, instead of half a second later when the clock reaches it (the pipeline's
// latency): the same picture comes again, in its time, as the first sample.
GstFlowReturn takePreroll(GstAppSink *sink, gpointer data)
{
    return handOver(GstSamplePtr(gst_app_sink_pull_preroll(sink)), data);
}
} // namespace

ImageVideoItem::ImageVideoItem(QQuickItem *parent)
    : QQuickItem(parent), m_handover(std::make_shared<PictureHandover>())
{
    m_handover->item = this;
    setFlag(ItemHasContents, true);
}

ImageVideoItem::~ImageVideoItem()
{
    const std::lock_guard<std::mutex> guard(m_handover->lock);
    m_handover->item = nullptr;
}

void ImageVideoItem::show(GstElement *sink)
{
    // The earlier sink's pipeline may push a last picture while it stops: it no longer reaches the item.
    if (m_sink) {
        GstAppSinkCallbacks none{};
        gst_app_sink_set_callbacks(GST_APP_SINK(m_sink.get()), &none, nullptr, nullptr);
    }
    {
        const std::lock_guard<std::mutex> guard(m_handover->lock);
        m_handover->newest.reset();
    }
    m_sink.reset(sink && GST_IS_APP_SINK(sink) ? GST_ELEMENT(gst_object_ref(sink)) : nullptr);
    m_sizeFilter.reset();
    m_askedSize = QSize();
    if (!m_sink)
        return;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    callbacks.new_preroll = takePreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(m_sink.get()), &callbacks, new std::shared_ptr<PictureHandover>(m_handover),
                               [](gpointer data) { delete static_cast<std::shared_ptr<PictureHandover> *>(data); });
    const GstPadPtr sinkPad(gst_element_get_static_pad(m_sink.get(), "sink"));
    const GstPadPtr filterPad(sinkPad ? gst_pad_get_peer(sinkPad.get()) : nullptr);
    m_sizeFilter.reset(filterPad ? gst_pad_get_parent_element(filterPad.get()) : nullptr);
    askForPictureSize();
}

void ImageVideoItem::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChanged(newGeometry, oldGeometry);
    askForPictureSize();
    update();
}

void ImageVideoItem::askForPictureSize()
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize size = (QSizeF(width(), height()) * ratio).toSize();
    if (!m_sizeFilter || size == m_askedSize || size.isEmpty())
        return;
    m_askedSize = size;
    qDebug().nospace() << "The video item asks for pictures of " << size.width() << "x" << size.height();
    const GstCapsPtr caps(gst_caps_from_string(imageOutputCaps(size.width(), size.height()).toUtf8().constData()));
    // capsfilter takes new caps from any thread and has the converter negotiate them again.
    g_object_set(m_sizeFilter.get(), "caps", caps.get(), nullptr);
}

QSGNode *ImageVideoItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    GstSamplePtr newest;
    quint64 replaced = 0;
    {
        const std::lock_guard<std::mutex> guard(m_handover->lock);
        newest = std::move(m_handover->newest);
        replaced = m_handover->replaced;
    }
    if (newest && ++m_shown % picturesPerLogLine == 0)
        qDebug().nospace() << "The video item has drawn " << m_shown << " pictures; " << replaced
                           << " were replaced by a newer one before they could be drawn";
    auto *node = static_cast<PictureNode *>(oldNode);
    if (!node)
        node = new PictureNode(window());
    if (newest)
        node->setPicture(std::make_unique<MappedPicture>(std::move(newest)));
    node->setRect(boundingRect());
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}
