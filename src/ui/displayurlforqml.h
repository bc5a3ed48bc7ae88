#pragma once

// The window's way to displayUrl (logging/displayurl.h): the singleton "DisplayUrl" of the module
// "OrvexText 1.0", whose shown(url) gives the one form an address is shown in. GUI thread, before
// the first document that imports the module loads.
void registerDisplayUrlForQml();
