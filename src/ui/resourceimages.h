#pragma once

class QQmlEngine;

// Qt Quick's loader for local and resource files first asks every installed image-format plugin
// which formats it reads, and so loads them all; the SVG one alone brings in Qt Widgets. The
// window's own images are PNG files under "qrc:/images/", which Qt reads without any plugin, so
// the engine loads those through a provider of its own, which paints a skin's toolbar image
// (SkinPainting) at the size asked for. Image sources keep their "qrc:" URLs; every other URL
// loads as before. GUI thread, before the first document is loaded.
void loadResourceImagesWithoutPlugins(QQmlEngine *engine);
