/*
 * Paints toolbar images from code, found by name. find() splits a name into a skin, which gives
 * the colours and the quit button's width, and a state, which gives the flags and the icon.
 * paint() scales its painter so that the skin's canvas fills the size asked for, then hands over
 * to paintButton() or paintEndButton(), which work in canvas units whatever the final size. The
 * icon functions draw around the origin, so their callers first move it to where the icon's centre
 * belongs.
 */
#include "ui/skinpainting.h"

#include <QPainterPath>

namespace SkinPainting {

// The header's extern declaration gives this constant external linkage; a namespace-scope const is
// otherwise local to its file.
const QColor endRed("#e0362c");

namespace {

const QColor endRedHover("#f2594f");
const QColor muteCross("#e5483e");

// How a button is shown: plain, under the pointer, switched on, or both.
struct Look {
    bool active;
    bool highlighted;
};

// Keeps to the left of the origin, leaving the right half for the waves or the cross. The
// round-jointed outline in the same ink softens the corners and adds 1.5 units on each side.
void drawSpeakerBody(QPainter &p, const QColor &ink)
{
    QPainterPath body;
    body.moveTo(-27, -9);
    body.lineTo(-16, -9);
    body.lineTo(0, -23);
    body.lineTo(0, 23);
    body.lineTo(-16, 9);
    body.lineTo(-27, 9);
    body.closeSubpath();
    p.setPen(strokePen(ink, 3));
    p.setBrush(ink);
    p.drawPath(body);
}

// The cross keeps its own red whatever the ink, so it stands out from the speaker on every skin.
void drawMuted(QPainter &p, const QColor &ink, const QColor &)
{
    drawSpeakerBody(p, ink);
    p.setPen(strokePen(muteCross, 6));
    p.drawLine(QPointF(10, -11), QPointF(30, 11));
    p.drawLine(QPointF(10, 11), QPointF(30, -11));
}

void paintButton(QPainter &p, const Skin &skin, Look look, const IconPainter &icon)
{
    p.fillRect(QRectF(0, 0, canvasHeight, canvasHeight), skin.background);
    // The shadow goes first, 4 units lower than the plate, so that only its lower edge shows and
    // the plate looks raised.
    if (look.highlighted) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(8, 11, 86, 86), 20, 20);
        p.setBrush(skin.hover);
        p.drawRoundedRect(QRectF(8, 7, 86, 86), 20, 20);
    }
    // Drawn after the hover plate, which would otherwise cover it. The bar is centred on the
    // canvas: 33 + 36 / 2 = 51.
    if (look.active) {
        p.setPen(Qt::NoPen);
        p.setBrush(skin.accent);
        p.drawRoundedRect(QRectF(33, 84, 36, 5), 2.5, 2.5);
    }
    // Centred across, but 3 units above the middle: the icon's 64-unit box then spans 16 to 80 in
    // height and stays clear of the bar at 84.
    p.translate(51, 48);
    icon(p, look.active ? skin.accent : skin.icon, skin.background);
}

// The quit button: a red plate, rounder when it has no label, with a handset; the window writes
// the label on the plate's free part (Toolbar.qml), in the user's language.
void paintEndButton(QPainter &p, const Skin &skin, bool highlighted)
{
    p.fillRect(QRectF(0, 0, skin.quitWidth, canvasHeight), skin.background);
    const QColor red = highlighted ? endRedHover : endRed;
    const bool labelled = qstrlen(skin.quitLabel) > 0;
    // A labelled plate leaves 8 units at either side, so a width of 120 gives a plate of 104.
    // Without a label it is a circle: 68 across with radius 34, centred at 51, 51.
    const QRectF plate = labelled ? QRectF(8, 23, skin.quitWidth - 16, 56) : QRectF(17, 17, 68, 68);
    const qreal radius = labelled ? 14 : 34;
    p.setPen(Qt::NoPen);
    if (highlighted) {
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(plate.translated(0, 4), radius, radius);
    }
    p.setBrush(red);
    p.drawRoundedRect(plate.translated(0, highlighted ? -2 : 0), radius, radius);
    // Moves the handset up with the raised plate.
    p.translate(0, highlighted ? -2 : 0);
    if (!labelled) {
        p.translate(plate.center());
        drawHandset(p, Qt::white, 1.0);
        return;
    }
    // Only a wide plate has room for a handset beside the label: a quit width of 220 gets one, 120
    // shows the bare plate.
    if (skin.quitWidth > 150) {
        p.translate(plate.left() + 44, plate.center().y() + 2);
        drawHandset(p, Qt::white, 0.75);
    }
}

// The states of a name after its skin's prefix, each with what paints it.
struct State {
    const char *name;
    bool active;
    bool highlighted;
    IconPainter icon; // empty: the quit button
};

const QList<State> &states()
{
    // The muted and unmuted pairs have no active form. The empty braces of the "end" rows make an
    // empty function, which canvasSize() and paint() test to tell the quit button from the others.
    static const QList<State> all = {
        {"cc", false, false, drawCaptions}, {"cc_active", true, false, drawCaptions},
        {"cc_highlighted", false, true, drawCaptions}, {"cc_active_highlighted", true, true, drawCaptions},
        {"chat", false, false, drawChat}, {"chat_active", true, false, drawChat},
        {"chat_highlighted", false, true, drawChat}, {"chat_active_highlighted", true, true, drawChat},
        {"muted", false, false, drawMuted}, {"muted_highlighted", false, true, drawMuted},
        {"unmuted", false, false, drawUnmuted}, {"unmuted_highlighted", false, true, drawUnmuted},
        {"end", false, false, {}}, {"end_highlighted", false, true, {}},
    };
    return all;
}

// Finds the skin and state that a name is made of.
bool find(const QString &name, const Skin **skin, const State **state)
{
    // Whole prefixes are tried, because "webex_light" holds an underscore itself and a name cannot
    // be cut at its first one. The rest must equal a state in full, so "zoom_cc_active" does not
    // stop at "cc". The pointers handed out stay valid, as both lists are static and const.
    for (const Skin &s : skins()) {
        const QString prefix = QLatin1String(s.prefix) + QLatin1Char('_');
        if (!name.startsWith(prefix))
            continue;
        for (const State &t : states()) {
            if (name.midRef(prefix.size()) == QLatin1String(t.name)) {
                *skin = &s;
                *state = &t;
                return true;
            }
        }
    }
    return false;
}

} // namespace

const QList<Skin> &skins()
{
    // Each row follows the order of Skin's fields. A skin with an empty label needs a quit width
    // of canvasHeight, since its round plate sits at a fixed place, centred on 51.
    static const QList<Skin> all = {
        {"zoom", QColor("#212121"), QColor("#e8e8e8"), QColor("#2d8cff"), QColor("#3a3a3a"), 120, "End"},
        {"msteams", QColor("#1d1d1d"), QColor("#e6e6e6"), QColor("#7b83eb"), QColor("#353535"), 220, "Leave"},
        {"google", QColor("#ffffff"), QColor("#3c4043"), QColor("#1a73e8"), QColor("#e4e6ea"), canvasHeight, ""},
        {"webex_light", QColor("#e9e9e9"), QColor("#1f1f1f"), QColor("#0a85c2"), QColor("#d2d2d2"), canvasHeight, ""},
        {"webex_dark", QColor("#121212"), QColor("#f0f0f0"), QColor("#2fb4e8"), QColor("#2e2e2e"), canvasHeight, ""},
    };
    return all;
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

// The size is in the painter's units, so text grows and shrinks with the scale set in paint().
QFont boldFont(int pixelSize)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void drawUnmuted(QPainter &p, const QColor &ink, const QColor &)
{
    drawSpeakerBody(p, ink);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(ink, 5));
    // Angles are in sixteenths of a degree, counted from three o'clock: from -50 over 100 degrees,
    // so each wave opens evenly to the right of the speaker.
    p.drawArc(QRectF(-10, -12, 24, 24), -50 * 16, 100 * 16);
    p.drawArc(QRectF(-21, -24, 48, 48), -50 * 16, 100 * 16);
}

void drawCaptions(QPainter &p, const QColor &ink, const QColor &)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(ink, 5));
    p.drawRoundedRect(QRectF(-29, -20, 58, 40), 9, 9);
    p.setFont(boldFont(22));
    p.drawText(QRectF(-29, -20, 58, 40), Qt::AlignCenter, "CC");
}

void drawChat(QPainter &p, const QColor &ink, const QColor &)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(-29, -24, 58, 40), 12, 12);
    QPainterPath tail;
    tail.moveTo(-16, 12);
    tail.lineTo(-22, 28);
    tail.lineTo(-2, 14);
    tail.closeSubpath();
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(ink, 5));
    // United into one outline, so that no line crosses the bubble where the tail joins it.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int dot = -1; dot <= 1; ++dot)
        p.drawEllipse(QPointF(dot * 13, -4), 4.5, 4.5);
}

void drawHandset(QPainter &p, const QColor &ink, qreal scale)
{
    // Saved and restored so that the scale does not reach what the caller draws next; it thins the
    // outline too, from 3 to 2.25 at 0.75.
    p.save();
    p.scale(scale, scale);
    QPainterPath handset;
    handset.moveTo(-30, 8);
    handset.cubicTo(-30, -14, 30, -14, 30, 8);
    handset.lineTo(20, 12);
    handset.lineTo(17, 2);
    handset.cubicTo(6, -3, -6, -3, -17, 2);
    handset.lineTo(-20, 12);
    handset.closeSubpath();
    p.setPen(strokePen(ink, 3));
    p.setBrush(ink);
    p.drawPath(handset);
    p.restore();
}

QStringList names()
{
    QStringList all;
    for (const Skin &skin : skins()) {
        for (const State &state : states())
            all << QLatin1String(skin.prefix) + QLatin1Char('_') + QLatin1String(state.name);
    }
    return all;
}

QSize canvasSize(const QString &name)
{
    const Skin *skin = nullptr;
    const State *state = nullptr;
    if (!find(name, &skin, &state))
        return QSize();
    // "zoom_end" gives 120 by 102, "zoom_cc" 102 by 102.
    return QSize(state->icon ? canvasHeight : skin->quitWidth, canvasHeight);
}

QImage paint(const QString &name, const QSize &size)
{
    const Skin *skin = nullptr;
    const State *state = nullptr;
    if (!find(name, &skin, &state) || size.isEmpty())
        return QImage();
    const QSize canvas = canvasSize(name);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised.
    image.fill(Qt::transparent);
    QPainter p(&image);
    begin(p);
    // Each axis has its own factor: "zoom_end" at 60 by 51 is scaled by 0.5 both ways, while a
    // size of another shape stretches the picture.
    p.scale(qreal(size.width()) / canvas.width(), qreal(size.height()) / canvas.height());
    if (state->icon)
        paintButton(p, *skin, {state->active, state->highlighted}, state->icon);
    else
        paintEndButton(p, *skin, state->highlighted);
    return image;
}

} // namespace SkinPainting
