#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace Platform {
class SeparateAnswer;
}

// The GStreamer registry file name of this build: "orvex-registry-4.9.1- dfecf2b0 .bin".
QString gstRegistryFileName();

// Points GST_REGISTRY at the registry file in the local application data folder, or in ".orvex"
// inside the home folder; leaves it alone when neither folder is known.
void exportGstRegistryPath();

// Qt Quick packs small images into one texture as large as the screen rounded up to powers of two,
// 8 MiB or more, which a software renderer keeps in the process. The window's small images are
// toolbar buttons of about 100 by 100 pixels, so 512 by 512 (1 MiB) holds all that a skin shows;
// larger ones get textures of their own as before. Sizes the user sets stay.
void limitImageAtlasSize();

// Mesa's software renderer (llvmpipe) rasterizes every frame on as many threads as the machine
// has cores, and each thread woken for a frame costs CPU of its own: a 1280 by 800 window drawn
// 30 times a second needs four at most, which draw the same frames with about a tenth less CPU in
// all. A graphics chip's driver ignores the setting; a value the user set stays. Call before the
// first OpenGL context is made.
void limitSoftwareRasterizerThreads();

// The windows draw flat items in order, with no clip that needs a stencil, so a depth and a
// stencil buffer would only cost memory: together 4 bytes a pixel of the window, which a software
// renderer keeps in the process (4 MB at 1280 by 800). Call before the application object exists.
void leaveOutDepthAndStencilBuffers();

// Starts reading the renderer of an OpenGL context on the display apart from this process
// (platform/separateanswer.h), so that the driver stays out of a process that does not draw with
// OpenGL. Call at start-up before any other thread starts; argc and argv are main's.
std::unique_ptr<Platform::SeparateAnswer> startDisplayRendererProbe(int &argc, char **argv);

// Chooses the window's video output from the renderer the probe read and whether the launch wants
// the window's own media player (pipeline/video/videooutput.h) and, for the image output, has Qt
// Quick draw the window with its software adaptation and keeps OpenGL out of the process. Call
// once the launch URL is read, before any pipeline or window exists.
void chooseVideoOutputForDisplay(bool mediaPlayerWanted, Platform::SeparateAnswer &rendererProbe);

// The message a secondary instance sends: its arguments, program path first, joined by spaces.
QByteArray secondaryInstanceMessage(const QStringList &arguments);

// The text to print when the first argument asks for the usage ("--help", "-h") or the version
// ("--version"); a null string for anything else, which is the launch URL as always. Needs no
// application object, so that the answer opens no window and never reaches a running copy.
QString commandLineReply(int argc, const char *const *argv);

// The command-line arguments 1 and on as the system may show them (journalUrl: a launch URL
// without its user, password, query or fragment), for Platform::replaceShownArguments.
QList<QByteArray> shownArguments(int argc, const char *const *argv);
