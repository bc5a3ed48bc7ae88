#pragma once

#include <QString>

// How the window puts the picture on the screen. A plain decision, made once at start-up before
// the window exists, from the renderer that an OpenGL context of the display names.
enum class VideoOutput {
    // qmlglsink draws each picture into the window's OpenGL scene graph: on a graphics chip.
    OpenGl,
    // The window is drawn by Qt Quick's software adaptation; videoconvert and videoscale make each
    // picture the window's size in its pixel format and an appsink hands it to the video item,
    // which paints it straight into the window's backing store. A software OpenGL renderer would
    // run a shader over the whole window for every picture, about four times what decoding and
    // converting cost.
    Image,
};

// The output for the OpenGL renderer glRenderer (empty where the display has no OpenGL at all).
// setting, the value of ORVEX_VIDEO_OUTPUT, forces either where it reads "opengl" or "image" (in
// any case). A colour conversion forced to the graphics side (colourSetting, the value of
// ORVEX_COLOUR_CONVERSION, reads "graphics") needs OpenGL, and so does the window's own media
// player (Qt Multimedia's video output draws only in the OpenGL scene graph), which a launch that
// names a file or a unicast endpoint uses: mediaPlayerWanted. Both get OpenGL unless the output is
// forced.
VideoOutput chooseVideoOutput(const QString &glRenderer, const QString &setting, const QString &colourSetting,
                              bool mediaPlayerWanted);

// How the log names an output: "OpenGL scene graph (qmlglsink)", "software scene graph (appsink)".
QString videoOutputText(VideoOutput output);

// The caps of the image output's pictures: the window's 32-bit RGB (QImage::Format_RGB32) in
// square pixels, width by height where both are positive, any size otherwise.
QString imageOutputCaps(int width, int height);

// The output of this process's window; OpenGl until set. Set once on the GUI thread at start-up,
// before any pipeline is built; read on the GUI thread.
// displayRenderer is the GL_RENDERER read at start-up (empty where there was none), which the
// window has no context of its own to tell under the image output.
VideoOutput windowVideoOutput();
QString displayGlRenderer();
void setWindowVideoOutput(VideoOutput output, const QString &displayRenderer);
