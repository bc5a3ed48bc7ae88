/*
 * Decides from plain strings, in a fixed order: the setting first, then the renderer, then the
 * picture's format, with the graphics side left when nothing speaks against it.
 */
#include "pipeline/video/colourconversion.h"

bool isSoftwareRenderer(const QString &glRenderer)
{
    // Mesa's software renderers; Windows' own OpenGL 1.1 and its Direct3D software device (WARP),
    // which ANGLE names.
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software", "GDI Generic", "Basic Render Driver"}) {
        // A match anywhere in the string counts, so "Mesa llvmpipe" is software too.
        if (glRenderer.contains(QLatin1String(software), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ColourConversion chooseColourConversion(const QString &glRenderer, const QString &videoFormat,
                                        const QStringList &graphicsFormats, const QString &setting)
{
    const QString forced = setting.trimmed();
    if (forced.compare(QLatin1String("graphics"), Qt::CaseInsensitive) == 0)
        return ColourConversion::Graphics;
    if (forced.compare(QLatin1String("cpu"), Qt::CaseInsensitive) == 0)
        return ColourConversion::Cpu;
    if (glRenderer.trimmed().isEmpty() || isSoftwareRenderer(glRenderer))
        return ColourConversion::Cpu;
    // An empty format passes, so the answer can be graphics before the first picture and turn to
    // the CPU once a format outside the list is known.
    if (!videoFormat.isEmpty() && !graphicsFormats.contains(videoFormat))
        return ColourConversion::Cpu;
    return ColourConversion::Graphics;
}

QString colourConversionText(ColourConversion conversion)
{
    return conversion == ColourConversion::Graphics ? QStringLiteral("graphics side (glcolorconvert)")
                                                    : QStringLiteral("CPU (videoconvert)");
}
