/*
 * Supplies prefilled canvases, rounded pens and bold fonts, and turns on smooth rendering.
 */
#include "painting.h"

QImage blankImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels until filled.
    image.fill(fill);
    return image;
}

void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPen strokePen(const QColor &ink, qreal width)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QFont boldFont(int pixelSize)
{
    QFont font("DejaVu Sans");
    // Pixels, unlike points, don't scale with the image's DPI.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}
