// The painting helpers that the toolbar images and the logos share.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>

QImage blankImage(int width, int height, const QColor &fill);
// Antialiased shapes, text and scaled images.
void begin(QPainter &p);
QPen strokePen(const QColor &ink, qreal width);
QFont boldFont(int pixelSize);
