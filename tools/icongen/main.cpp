// Draws the window's toolbar images, info cards and logos, and the application icon.
// Usage: icongen <images folder> [<icon theme folder>]
//   (run with QT_QPA_PLATFORM=offscreen on a headless machine)
// With a theme folder, the icon goes to <theme folder>/<N>x<N>/apps/org.orvex.Orvex.png at the
// usual hicolor sizes.
//
// Every button image is drawn at twice the size at which the window shows it: 102 by 102 for a
// 51 by 51 button. Per skin: <prefix>_<state>.png for the fourteen button states (painted by the
// viewer's own src/ui/skinpainting.cpp, which paints them at any size for the window) and "info".

#include "ui/skinpainting.h"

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

using namespace SkinPainting;

QImage blankImage(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and antialiased edges blend with what lies beneath
    // them, so the fill has to come before any drawing.
    image.fill(fill);
    return image;
}

// The letter is painted in the paper colour to look cut out of the disc, so paper must be the
// colour actually beneath the icon.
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
        {[](QPainter &q, const QColor &, const QColor &) { drawHandset(q, endRed, 0.9); }, "Leave the stream"},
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
    // An emblem of radius 44 covers x = 12 to 100 here, leaving a gap before the text at 112.
    p.translate(56, 60);
    emblem(p);
    p.restore();
    p.setPen(ink);
    // The name shrinks until it fits beside the emblem.
    int size = subtitle.isEmpty() ? 46 : 34;
    // Measures with the same font that is drawn below. The limit of 184 is the width of the text
    // boxes, which end at x = 296. Only the name is fitted; the subtitle keeps its size.
    while (QFontMetrics(boldFont(size)).horizontalAdvance(name) > 184)
        --size;
    p.setFont(boldFont(size));
    // A lone name is centred on y = 60, level with the emblem. With a subtitle it moves up to make
    // room for the second line.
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
    // Sets no position or size of its own: logo() and appIcon() place it through the painter's
    // transform.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1f6fd1"));
    p.drawEllipse(QPointF(0, 0), 44, 44);
    QPainterPath play;
    // The corners average x = -1.3, so the triangle's centre of mass lies near the disc's centre
    // although its extent, -14 to 24, leans right.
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
    // The 88 unit disc sits in a 96 unit square: at size 48 the scale is 0.5, the disc 44 pixels
    // and the margin 2. The divisor must be floating point, as integer division would give 0 for
    // sizes below 96.
    p.scale(size / 96.0, size / 96.0);
    drawOrvexEmblem(p);
    return image;
}

struct NamedLogo {
    const char *file;
    QImage image;
};

// The lambdas capture the local colours by reference. That works because logo() runs the emblem
// before it returns and keeps no copy.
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
                 // A rail's distance from the centre is 15 + 0.225 * y, which gives 24 at y = 40
                 // and 6 at y = -40, matching the lines above. The extra 5 lets each tie stick
                 // out: half is 14.6 for the top tie and 25.4 for the bottom one.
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
                 // The two curves form a crest and then a trough, joining smoothly at x = 0
                 // because their control points there lie on one line.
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
             // As tall as the circle but only 32 wide, so it touches the circle at top and bottom
             // like a line of longitude.
             p.drawEllipse(QRectF(-16, -40, 32, 80));
             p.drawLine(QPointF(-40, 0), QPointF(40, 0));
         }, maroon, "Meridian", "College")},
        {"logo_tallisrowe.png", logo([&](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(forest);
             p.drawRoundedRect(QRectF(-42, -42, 84, 84), 12, 12);
             // Text is drawn with the pen, so the NoPen used for the square has to be replaced or
             // the letters would not appear.
             p.setPen(Qt::white);
             QFont serif("DejaVu Serif");
             serif.setPixelSize(40);
             serif.setBold(true);
             p.setFont(serif);
             p.drawText(QRectF(-42, -42, 84, 84), Qt::AlignCenter, "TR");
         }, forest, "Tallis & Rowe", "Publishers")},
    };
}

// QImage picks the file format from the name's extension, so names must end in one. A failure is
// reported here and returned, leaving the caller to decide whether to go on.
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

    bool ok = true;
    for (const QString &name : names())
        ok &= save(out, name + ".png", paint(name, canvasSize(name)));
    for (const Skin &skin : skins())
        ok &= save(out, QString::fromLatin1(skin.prefix) + "_info.png", infoCard(skin));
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