#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include <functional>

// The skins' toolbar images, painted. images/<prefix>_<state>.png in the resources are this
// painting on its canvas, twice the size the window shows (tools/icongen writes them); the window
// asks for each at the size a screen shows it (ResourceImageProvider), so that it stays sharp at
// every scale. Any thread; no state.
namespace SkinPainting {

// A button's canvas is 102 by 102; a quit button's is its skin's quit width by 102.
constexpr int canvasHeight = 102;

struct Skin {
    const char *prefix;
    QColor background;
    QColor icon;
    QColor accent;
    QColor hover; // the raised plate behind a button under the pointer
    int quitWidth;
    // The label the window writes on the plate in the user's language; empty: a round button with
    // a handset only.
    const char *quitLabel;
};

const QList<Skin> &skins();
extern const QColor endRed;

// Draws one icon in a 64 by 64 box centred on the origin.
using IconPainter = std::function<void(QPainter &, const QColor &ink, const QColor &paper)>;
void drawUnmuted(QPainter &p, const QColor &ink, const QColor &paper);
void drawCaptions(QPainter &p, const QColor &ink, const QColor &paper);
void drawChat(QPainter &p, const QColor &ink, const QColor &paper);
// A telephone handset lying on its back, as on a hang-up button.
void drawHandset(QPainter &p, const QColor &ink, qreal scale);

// Antialiased shapes, text and scaled images.
void begin(QPainter &p);
QPen strokePen(const QColor &ink, qreal width);
QFont boldFont(int pixelSize);

// Every skin image's name, "<prefix>_<state>" ("zoom_cc_active").
QStringList names();
// The canvas of the named image; invalid for a name that is no skin image.
QSize canvasSize(const QString &name);
// The named image painted to fill size; a null image for a name that is no skin image.
QImage paint(const QString &name, const QSize &size);

} // namespace SkinPainting
