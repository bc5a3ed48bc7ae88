// Draws the window's toolbar images, info cards and logos, and the application icon.
// Usage: icongen <images folder> [<icon theme folder>]
//   (run with QT_QPA_PLATFORM=offscreen on a headless machine)
// With a theme folder, the icon goes to <theme folder>/<N>x<N>/apps/org.orvex.Orvex.png at the
// usual hicolor sizes.
//
// Every button image is drawn at twice the size at which the window shows it: 102 by 102 for a
// 51 by 51 button. Per skin: <prefix>_<state>.png for the fourteen button states and "info". Each
// button image also has a scalable twin, <prefix>_<state>.svg, of the same drawing and shown size,
// which the toolbar shows: sharp at any scale of the screen.

#include "logos.h"
#include "painting.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kButton = 102;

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

const Skin kSkins[] = {
    {"zoom", QColor("#212121"), QColor("#e8e8e8"), QColor("#2d8cff"), QColor("#3a3a3a"), 120, "End"},
    {"msteams", QColor("#1d1d1d"), QColor("#e6e6e6"), QColor("#7b83eb"), QColor("#353535"), 220, "Leave"},
    {"google", QColor("#ffffff"), QColor("#3c4043"), QColor("#1a73e8"), QColor("#e4e6ea"), kButton, ""},
    {"webex_light", QColor("#e9e9e9"), QColor("#1f1f1f"), QColor("#0a85c2"), QColor("#d2d2d2"), kButton, ""},
    {"webex_dark", QColor("#121212"), QColor("#f0f0f0"), QColor("#2fb4e8"), QColor("#2e2e2e"), kButton, ""},
};

const QColor kEndRed("#e0362c");
const QColor kEndRedHover("#f2594f");
const QColor kMuteCross("#e5483e");

// How a button is shown: plain, under the pointer, switched on, or both.
struct Look {
    bool active;
    bool highlighted;
};

// Draws one icon in a 64 by 64 box centred on the origin.
using IconPainter = std::function<void(QPainter &, const QColor &ink, const QColor &paper)>;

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

void drawUnmuted(QPainter &p, const QColor &ink, const QColor &)
{
    drawSpeakerBody(p, ink);
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(ink, 5));
    p.drawArc(QRectF(-10, -12, 24, 24), -50 * 16, 100 * 16);
    p.drawArc(QRectF(-21, -24, 48, 48), -50 * 16, 100 * 16);
}

void drawMuted(QPainter &p, const QColor &ink, const QColor &)
{
    drawSpeakerBody(p, ink);
    p.setPen(strokePen(kMuteCross, 6));
    p.drawLine(QPointF(10, -11), QPointF(30, 11));
    p.drawLine(QPointF(10, 11), QPointF(30, -11));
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
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int dot = -1; dot <= 1; ++dot)
        p.drawEllipse(QPointF(dot * 13, -4), 4.5, 4.5);
}

// A telephone handset lying on its back, as on a hang-up button.
void drawHandset(QPainter &p, const QColor &ink, qreal scale)
{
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

void drawInfo(QPainter &p, const QColor &ink, const QColor &paper)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(0, 0), 28, 28);
    p.setPen(paper);
    QFont font("DejaVu Serif");
    font.setPixelSize(38);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(-28, -28, 56, 56), Qt::AlignCenter, "i");
}

// A drawing on a canvas of the given size (twice the shown size), for a picture and its twin.
struct Drawing {
    QSize size;
    std::function<void(QPainter &)> paint;
};

void paintButton(QPainter &p, const Skin &skin, Look look, const IconPainter &icon)
{
    p.fillRect(QRectF(0, 0, kButton, kButton), skin.background);
    if (look.highlighted) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(8, 11, 86, 86), 20, 20);
        p.setBrush(skin.hover);
        p.drawRoundedRect(QRectF(8, 7, 86, 86), 20, 20);
    }
    if (look.active) {
        p.setPen(Qt::NoPen);
        p.setBrush(skin.accent);
        p.drawRoundedRect(QRectF(33, 84, 36, 5), 2.5, 2.5);
    }
    p.translate(51, 48);
    icon(p, look.active ? skin.accent : skin.icon, skin.background);
}

Drawing button(const Skin &skin, Look look, const IconPainter &icon)
{
    return {QSize(kButton, kButton), [=](QPainter &p) { paintButton(p, skin, look, icon); }};
}

// The quit button: a red plate, rounder when it has no label, with a handset; the window writes
// the label on the plate's free part (Toolbar.qml), in the user's language.
void paintEndButton(QPainter &p, const Skin &skin, bool highlighted)
{
    p.fillRect(QRectF(0, 0, skin.quitWidth, kButton), skin.background);
    const QColor red = highlighted ? kEndRedHover : kEndRed;
    const bool labelled = qstrlen(skin.quitLabel) > 0;
    const QRectF plate = labelled ? QRectF(8, 23, skin.quitWidth - 16, 56) : QRectF(17, 17, 68, 68);
    const qreal radius = labelled ? 14 : 34;
    p.setPen(Qt::NoPen);
    if (highlighted) {
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(plate.translated(0, 4), radius, radius);
    }
    p.setBrush(red);
    p.drawRoundedRect(plate.translated(0, highlighted ? -2 : 0), radius, radius);
    p.translate(0, highlighted ? -2 : 0);
    if (!labelled) {
        p.translate(plate.center());
        drawHandset(p, Qt::white, 1.0);
        return;
    }
    if (skin.quitWidth > 150) {
        p.translate(plate.left() + 44, plate.center().y() + 2);
        drawHandset(p, Qt::white, 0.75);
    }
}

Drawing endButton(const Skin &skin, bool highlighted)
{
    return {QSize(skin.quitWidth, kButton), [=](QPainter &p) { paintEndButton(p, skin, highlighted); }};
}

// A card that explains the toolbar, in the skin's colours.
QImage infoCard(const Skin &skin)
{
    QImage image = blankImage(1000, 600, skin.background);
    QPainter p(&image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(skin.hover);
    p.drawRoundedRect(QRectF(40, 40, 920, 520), 36, 36);

    p.save();
    p.translate(130, 130);
    p.scale(1.3, 1.3);
    drawInfo(p, skin.accent, skin.hover);
    p.restore();

    p.setPen(skin.icon);
    p.setFont(boldFont(44));
    p.drawText(QRectF(200, 90, 720, 80), Qt::AlignVCenter | Qt::AlignLeft, "Orvex viewer controls");

    struct Row {
        IconPainter icon;
        const char *text;
    };
    const Row rows[] = {
        {drawUnmuted, "Sound on or off; the slider sets the volume"},
        {drawCaptions, "Show or hide the captions"},
        {drawChat, "Open the questions and answers"},
        {[](QPainter &q, const QColor &, const QColor &) { drawHandset(q, kEndRed, 0.9); }, "Leave the stream"},
    };
    QFont body("DejaVu Sans");
    body.setPixelSize(30);
    qreal y = 240;
    for (const Row &row : rows) {
        p.save();
        p.translate(130, y);
        p.scale(0.9, 0.9);
        row.icon(p, skin.icon, skin.hover);
        p.restore();
        p.setPen(skin.icon);
        p.setFont(body);
        p.drawText(QRectF(200, y - 35, 720, 70), Qt::AlignVCenter | Qt::AlignLeft, row.text);
        y += 82;
    }
    return image;
}

bool save(const QDir &out, const QString &name, const QImage &image)
{
    if (image.save(out.filePath(name)))
        return true;
    QTextStream(stderr) << "cannot write " << out.filePath(name) << "\n";
    return false;
}

// Writes <stem>.png and its scalable twin <stem>.svg, whose size is the shown one.
bool saveWithTwin(const QDir &out, const QString &stem, const Drawing &drawing)
{
    QImage image = blankImage(drawing.size.width(), drawing.size.height(), Qt::transparent);
    {
        QPainter p(&image);
        begin(p);
        drawing.paint(p);
    }
    QSvgGenerator twin;
    twin.setFileName(out.filePath(stem + ".svg"));
    twin.setSize(drawing.size / 2);
    twin.setViewBox(QRect(QPoint(0, 0), drawing.size));
    twin.setTitle(stem);
    QPainter p;
    if (!p.begin(&twin)) {
        QTextStream(stderr) << "cannot write " << out.filePath(stem + ".svg") << "\n";
        return false;
    }
    begin(p);
    drawing.paint(p);
    p.end();
    return save(out, stem + ".png", image);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        QTextStream(stderr) << "usage: icongen <images folder> [<icon theme folder>]\n";
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        QTextStream(stderr) << "cannot create " << out.path() << "\n";
        return 1;
    }

    struct Variant {
        const char *suffix;
        Look look;
    };
    const Variant variants[] = {
        {"", {false, false}},
        {"_active", {true, false}},
        {"_highlighted", {false, true}},
        {"_active_highlighted", {true, true}},
    };

    bool ok = true;
    for (const Skin &skin : kSkins) {
        const QString prefix = QString::fromLatin1(skin.prefix) + "_";
        for (const Variant &v : variants) {
            ok &= saveWithTwin(out, prefix + "cc" + v.suffix, button(skin, v.look, drawCaptions));
            ok &= saveWithTwin(out, prefix + "chat" + v.suffix, button(skin, v.look, drawChat));
            if (v.look.active)
                continue; // mute and quit buttons have no switched-on look of their own
            ok &= saveWithTwin(out, prefix + "muted" + v.suffix, button(skin, v.look, drawMuted));
            ok &= saveWithTwin(out, prefix + "unmuted" + v.suffix, button(skin, v.look, drawUnmuted));
            ok &= saveWithTwin(out, prefix + "end" + v.suffix, endButton(skin, v.look.highlighted));
        }
        ok &= save(out, prefix + "info.png", infoCard(skin));
    }
    for (const NamedLogo &l : logos())
        ok &= save(out, QString::fromLatin1(l.file), l.image);

    if (argc == 3) {
        const QDir theme(QString::fromLocal8Bit(argv[2]));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1x%1/apps").arg(size);
            if (!theme.mkpath(folder)) {
                QTextStream(stderr) << "cannot create " << theme.filePath(folder) << "\n";
                return 1;
            }
            ok &= save(QDir(theme.filePath(folder)), "org.orvex.Orvex.png", appIcon(size));
        }
    }
    return ok ? 0 : 1;
}
