.pragma library

// Where a web panel sends an address. The panels show remote pages, and any scheme but http and
// https can reach a local program through the system's URL handlers, so only those two stay in a
// panel (besides the pages the program loads itself, which are never local files) or leave for
// the system's browser; mailto may also leave, for the mail program.

var Load = "load"        // the panel shows it
var Outside = "outside"  // the system's browser (or mail program) opens it
var Refuse = "refuse"    // nothing opens it

var externalMarker = "ORVEX_EXTERNAL=1"

function scheme(url) {
    var found = /^([A-Za-z][A-Za-z0-9+.-]*):/.exec(String(url))
    return found ? found[1].toLowerCase() : ""
}

function isWeb(url) {
    var name = scheme(url)
    return name === "http" || name === "https"
}

function outside(url) {
    return isWeb(url) || scheme(url) === "mailto" ? Outside : Refuse
}

// A navigation inside a panel. programLoad: the program set the address itself (or the current
// page reloads); linkClicked: a person clicked a link in the page.
function navigation(url, programLoad, linkClicked) {
    var text = String(url)
    if (linkClicked && text.indexOf(externalMarker) !== -1)
        return outside(text)
    if ((programLoad && scheme(text) !== "file") || isWeb(text) || text === "about:blank" || text === "about:srcdoc")
        return Load
    return Refuse
}

// A link or a script that asks for a new window: only a person's click leaves the program.
function newWindow(url, userInitiated) {
    return userInitiated ? outside(String(url)) : Refuse
}
