#include "ui/resourceimages.h"

#include "ui/skinpainting.h"

#include <QFile>
#include <QImageReader>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace {
const QString providerName = QStringLiteral("resourceimages");
const QString imageFolder = QStringLiteral("/images/");

// Runs on the image reader thread or the GUI thread; holds no state.
class ResourceImageProvider : public QQuickImageProvider
{
public:
    ResourceImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    // An image asked for at a size (an Image's sourceSize times the screen's scale) that is a skin's
    // toolbar image is painted at that size; every other image comes from its file at its own size.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const QString name = id.endsWith(QLatin1String(".png")) ? id.chopped(4) : QString();
        const QSize canvas = SkinPainting::canvasSize(name);
        if (requestedSize.isValid() && !requestedSize.isEmpty() && canvas.isValid()) {
            const QImage painted = SkinPainting::paint(name, requestedSize);
            if (size)
                *size = painted.size();
            return painted;
        }
        QFile file(QLatin1Char(':') + imageFolder + id);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        QImageReader reader(&file, "png");
        // Named format only: guessing would again ask every plugin.
        reader.setAutoDetectImageFormat(false);
        if (size)
            *size = reader.size();
        return reader.read();
    }
};

// Image loads only: documents, scripts and module lists keep their URLs.
class ResourceImageInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type != UrlString || url.scheme() != QLatin1String("qrc") || !url.path().startsWith(imageFolder))
            return url;
        return QUrl(QStringLiteral("image://") + providerName + QLatin1Char('/') + url.path().mid(imageFolder.size()));
    }
};
} // namespace

void loadResourceImagesWithoutPlugins(QQmlEngine *engine)
{
    // The engine owns its providers but not its interceptor, which lasts as long as the process.
    static ResourceImageInterceptor interceptor;
    engine->addImageProvider(providerName, new ResourceImageProvider);
    engine->setUrlInterceptor(&interceptor);
}
