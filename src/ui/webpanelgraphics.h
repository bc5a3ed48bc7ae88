#pragma once

class QObject;

// The web engine draws its pages with OpenGL contexts that share textures with the window's
// scene graph through Qt's global share context. Made at start-up, that context alone costs
// megabytes on a software renderer, so it is made with the first panel page instead, sharing with
// the scene graph's own context. GUI thread.
//
// Returns false while the window has not yet made its scene graph (before it is first shown):
// the page must wait for the window's sceneGraphInitialized signal. A root that is no window has
// no scene graph to share with and is always ready, and so is a window of Qt Quick's software
// adaptation.
bool prepareWebPanelGraphics(QObject *root);
