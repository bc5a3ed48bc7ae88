#pragma once

#include <QString>
#include <QStringList>

// Where the decoded picture becomes the RGBA that the window's video sink takes. A plain decision:
// the window reads the renderer of its OpenGL context, the pipeline knows the decoder's format.

enum class ColourConversion {
    Cpu,      // videoconvert converts every frame on the CPU before it is uploaded
    Graphics, // the decoder's YUV is uploaded as it is and glcolorconvert converts it in a shader
};

// Whether a GL_RENDERER string names a renderer that draws on the CPU: Mesa's llvmpipe, softpipe
// and swrast ("Software Rasterizer"), Windows' GDI and WARP renderers, or any other that calls
// itself software. There a shader costs more CPU than videoconvert's vector code, and the extra
// textures cost memory.
bool isSoftwareRenderer(const QString &glRenderer);

// The conversion for a picture in videoFormat (a GStreamer format name, empty while no picture has
// been decoded) under the renderer glRenderer (empty where unknown), given the formats
// glcolorconvert takes: the graphics side on a graphics chip's renderer where the format (when
// known) is one of them, the CPU otherwise. setting, the value of ORVEX_COLOUR_CONVERSION, forces
// either where it reads "graphics" or "cpu" (in any case); any other value decides as above.
ColourConversion chooseColourConversion(const QString &glRenderer, const QString &videoFormat,
                                        const QStringList &graphicsFormats, const QString &setting);

// How the statistics and the log name a conversion: "graphics side (glcolorconvert)", "CPU (videoconvert)".
QString colourConversionText(ColourConversion conversion);
