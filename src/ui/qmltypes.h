#pragma once

// Registers the program's own types that the window's documents use (the video element, the
// watch on the user's activity, the shown form of an address). Before the first document loads;
// GUI thread.
void registerWindowTypes();
