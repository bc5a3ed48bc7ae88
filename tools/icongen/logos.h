// The organisation logos and the product logo (300 by 120, shown 150 wide) and the application icon.
#pragma once

#include <QImage>
#include <QList>

struct NamedLogo {
    const char *file;
    QImage image;
};

QList<NamedLogo> logos();
// The application's emblem filling a square of size pixels, less a small margin.
QImage appIcon(int size);
