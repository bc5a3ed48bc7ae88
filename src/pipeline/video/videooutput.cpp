/*
 * Picks the window's output, words it for the log and builds the caps for the image output.
 * chooseVideoOutput only returns its answer; setWindowVideoOutput has to store it before the two
 * getters give anything but their defaults. The stored values are plain variables without a lock,
 * so they rely on use from one thread.
 */
#include "pipeline/video/videooutput.h"

#include "pipeline/video/colourconversion.h"

namespace {
VideoOutput chosenOutput = VideoOutput::OpenGl;
QString chosenRenderer;

bool reads(const QString &setting, const char *word)
{
    return setting.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
} // namespace

VideoOutput chooseVideoOutput(const QString &glRenderer, const QString &setting, const QString &colourSetting,
                              bool mediaPlayerWanted)
{
    // The order is the priority: a forced "image" wins even where a media player is wanted, and
    // any other word, or none, falls through to the tests below.
    if (reads(setting, "opengl"))
        return VideoOutput::OpenGl;
    if (reads(setting, "image"))
        return VideoOutput::Image;
    if (reads(colourSetting, "graphics") || mediaPlayerWanted)
        return VideoOutput::OpenGl;
    return glRenderer.trimmed().isEmpty() || isSoftwareRenderer(glRenderer) ? VideoOutput::Image : VideoOutput::OpenGl;
}

QString videoOutputText(VideoOutput output)
{
    return output == VideoOutput::Image ? QStringLiteral("software scene graph (appsink)")
                                        : QStringLiteral("OpenGL scene graph (qmlglsink)");
}

QString imageOutputCaps(int width, int height)
{
    // QImage's RGB32 is 0xffRRGGBB in the machine's byte order.
    QString caps = QStringLiteral("video/x-raw, format=%1, pixel-aspect-ratio=1/1")
                       .arg(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? QLatin1String("BGRx") : QLatin1String("xRGB"));
    // One side alone is not enough: 1280 by 0 leaves both out of the caps.
    if (width > 0 && height > 0)
        caps += QStringLiteral(", width=%1, height=%2").arg(width).arg(height);
    return caps;
}

VideoOutput windowVideoOutput()
{
    return chosenOutput;
}

QString displayGlRenderer()
{
    return chosenRenderer;
}

void setWindowVideoOutput(VideoOutput output, const QString &displayRenderer)
{
    chosenOutput = output;
    chosenRenderer = displayRenderer;
}
