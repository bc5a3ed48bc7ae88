.pragma library

// Where a web panel sends an address. The panels show remote pages, and any scheme but http and
// https can reach local files or a local program through the system's URL handlers, so only those
// two stay in a panel (besides the program's own qrc: pages, when the program sets them, and the
// empty documents of frames) or leave for the system's browser; mailto may also leave, for the
// mail program. Every rule names what it lets through: a text it does not understand is refused.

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
    if (isWeb(text) || (programLoad && scheme(text) === "qrc") || text === "about:blank" || text === "about:srcdoc")
        return Load
    return Refuse
}

// A link or a script that asks for a new window: only a person's click leaves the program.
function newWindow(url, userInitiated) {
    return userInitiated ? outside(String(url)) : Refuse
}
