// Draws the window's toolbar images, info cards and logos, and the application icon.
// Usage: icongen <images folder> [<icon theme folder>]
//   (run with QT_QPA_PLATFORM=offscreen on a headless machine)
// With a theme folder, the icon goes to <theme folder>/<N>x<N>/apps/org.orvex.Orvex.png at the
// usual hicolor sizes.
//
// Every button image is drawn at twice the size at which the window shows it: 102 by 102 for a
// 51 by 51 button. Per skin: <prefix>_<state>.png for the fourteen button states and "info".

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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

QImage blankImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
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
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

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

QImage button(const Skin &skin, Look look, const IconPainter &icon)
{
    QImage image = blankImage(kButton, kButton, skin.background);
    QPainter p(&image);
    begin(p);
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
    return image;
}

// The quit button: a red plate, rounder when it has no label, with a handset; the window writes
// the label on the plate's free part (Toolbar.qml), in the user's language.
QImage endButton(const Skin &skin, bool highlighted)
{
    QImage image = blankImage(skin.quitWidth, kButton, skin.background);
    QPainter p(&image);
    begin(p);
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
        return image;
    }
    if (skin.quitWidth > 150) {
        p.translate(plate.left() + 44, plate.center().y() + 2);
        drawHandset(p, Qt::white, 0.75);
    }
    return image;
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

// A logo: an emblem at the left and a name of one or two lines, on a transparent ground so
// that the header colour shows through. 300 by 120, shown 150 wide.
using EmblemPainter = std::function<void(QPainter &)>;

QImage logo(const EmblemPainter &emblem, const QColor &ink, const QString &name, const QString &subtitle)
{
    QImage image = blankImage(300, 120, Qt::transparent);
    QPainter p(&image);
    begin(p);
    p.save();
    p.translate(56, 60);
    emblem(p);
    p.restore();
    p.setPen(ink);
    // The name shrinks until it fits beside the emblem.
    int size = subtitle.isEmpty() ? 46 : 34;
    while (QFontMetrics(boldFont(size)).horizontalAdvance(name) > 184)
        --size;
    p.setFont(boldFont(size));
    const QRectF nameArea = subtitle.isEmpty() ? QRectF(112, 20, 184, 80) : QRectF(112, 18, 184, 48);
    p.drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (!subtitle.isEmpty()) {
        QFont small("DejaVu Sans");
        small.setPixelSize(21);
        p.setFont(small);
        p.drawText(QRectF(113, 64, 184, 36), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }
    return image;
}

// The application's emblem, a white play sign on a blue disc of radius 44, centred on the origin.
void drawOrvexEmblem(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1f6fd1"));
    p.drawEllipse(QPointF(0, 0), 44, 44);
    QPainterPath play;
    play.moveTo(-14, -22);
    play.lineTo(24, 0);
    play.lineTo(-14, 22);
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(play);
}

// The application icon: the emblem filling a square of size pixels, less a small margin.
QImage appIcon(int size)
{
    QImage image = blankImage(size, size, Qt::transparent);
    QPainter p(&image);
    begin(p);
    p.translate(size / 2.0, size / 2.0);
    p.scale(size / 96.0, size / 96.0);
    drawOrvexEmblem(p);
    return image;
}

struct NamedLogo {
    const char *file;
    QImage image;
};

QList<NamedLogo> logos()
{
    const QColor teal("#0f8b8d");
    const QColor water("#2a7fc9");
    const QColor kestrel("#e0761f");
    const QColor maroon("#8c1d40");
    const QColor forest("#2f6b3a");
    return {
        {"orvex.png", logo(drawOrvexEmblem, QColor("#1e2a38"), "Orvex", "")},
        {"logo_halcyon.png", logo([&](QPainter &p) {
             p.setPen(strokePen(teal, 9));
             p.drawLine(QPointF(-24, 40), QPointF(-6, -40));
             p.drawLine(QPointF(24, 40), QPointF(6, -40));
             p.setPen(strokePen(teal, 6));
             for (int tie = -24; tie <= 24; tie += 16) {
                 const qreal half = 15 + 0.225 * tie + 5; // rails meet the horizon at the top
                 p.drawLine(QPointF(-half, tie), QPointF(half, tie));
             }
         }, teal, "Halcyon", "Rail Network")},
        {"logo_brightwater.png", logo([&](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(water);
             p.drawEllipse(QPointF(0, 0), 44, 44);
             p.setPen(strokePen(Qt::white, 6));
             p.setBrush(Qt::NoBrush);
             for (int row = -1; row <= 1; ++row) {
                 QPainterPath wave;
                 const qreal y = row * 16;
                 wave.moveTo(-28, y);
                 wave.cubicTo(-18, y - 10, -10, y - 10, 0, y);
                 wave.cubicTo(10, y + 10, 18, y + 10, 28, y);
                 p.drawPath(wave);
             }
         }, water, "Brightwater", "Clinic")},
        {"logo_kestrel.png", logo([&](QPainter &p) {
             QPainterPath wing;
             wing.moveTo(-44, -10);
             wing.lineTo(0, 30);
             wing.lineTo(44, -10);
             wing.lineTo(0, 8);
             wing.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(kestrel);
             p.drawPath(wing);
             p.drawEllipse(QPointF(0, -22), 11, 11);
         }, QColor("#3b2a1a"), "Kestrel", "Labs")},
        {"logo_meridian.png", logo([&](QPainter &p) {
             p.setBrush(Qt::NoBrush);
             p.setPen(strokePen(maroon, 7));
             p.drawEllipse(QPointF(0, 0), 40, 40);
             p.drawEllipse(QRectF(-16, -40, 32, 80));
             p.drawLine(QPointF(-40, 0), QPointF(40, 0));
         }, maroon, "Meridian", "College")},
        {"logo_tallisrowe.png", logo([&](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(forest);
             p.drawRoundedRect(QRectF(-42, -42, 84, 84), 12, 12);
             p.setPen(Qt::white);
             QFont serif("DejaVu Serif");
             serif.setPixelSize(40);
             serif.setBold(true);
             p.setFont(serif);
             p.drawText(QRectF(-42, -42, 84, 84), Qt::AlignCenter, "TR");
         }, forest, "Tallis & Rowe", "Publishers")},
    };
}

bool save(const QDir &out, const QString &name, const QImage &image)
{
    if (image.save(out.filePath(name)))
        return true;
    QTextStream(stderr) << "cannot write " << out.filePath(name) << "\n";
    return false;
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
            ok &= save(out, prefix + "cc" + v.suffix + ".png", button(skin, v.look, drawCaptions));
            ok &= save(out, prefix + "chat" + v.suffix + ".png", button(skin, v.look, drawChat));
            if (v.look.active)
                continue; // mute and quit buttons have no switched-on look of their own
            ok &= save(out, prefix + "muted" + v.suffix + ".png", button(skin, v.look, drawMuted));
            ok &= save(out, prefix + "unmuted" + v.suffix + ".png", button(skin, v.look, drawUnmuted));
            ok &= save(out, prefix + "end" + v.suffix + ".png", endButton(skin, v.look.highlighted));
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
