// Writes a skin's toolbar image painted at a size, as the viewer paints it for the screen:
//   skin_image NAME WIDTH HEIGHT FILE.png      (NAME as "zoom_unmuted"; QT_QPA_PLATFORM=offscreen)
#include "ui/skinpainting.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        QTextStream(stderr) << "usage: skin_image NAME WIDTH HEIGHT FILE.png\n";
        return 2;
    }
    const QImage image = SkinPainting::paint(QString::fromLocal8Bit(argv[1]), QSize(atoi(argv[2]), atoi(argv[3])));
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[4]))) {
        QTextStream(stderr) << "cannot paint " << argv[1] << " into " << argv[4] << "\n";
        return 1;
    }
    return 0;
}
