.pragma library

// The network-health mark of the toolbar: green, amber or red, and why, from what the window
// knows of the stream. facts: { playing (a picture shows), status (the status line's text while
// none does), lossPercent (over the last minute), fellBack (a unicast stream stands in for
// multicast), silentPaths ([{ path (1-based), seconds }] of an endpoint with two paths) }.

var good = "good", warning = "warning", bad = "bad"
var heavyLossPercent = 5
var someLossPercent = 1
var colours = { good: "#1e8e3e", warning: "#f9ab00", bad: "#d93025" }

function lossText(percent) {
    return qsTr("%1% of the packets lost in the last minute").arg(Number(percent.toFixed(1)))
}

// { level, reason }: the worst that holds, in this order.
function judged(facts) {
    if (!facts.playing)
        return { level: bad, reason: facts.status !== "" ? facts.status : qsTr("No picture yet") }
    if (facts.lossPercent >= heavyLossPercent)
        return { level: bad, reason: lossText(facts.lossPercent) }
    if (facts.fellBack)
        return { level: warning, reason: qsTr("Multicast is silent: a unicast stream stands in") }
    if (facts.silentPaths.length > 0)
        return { level: warning, reason: qsTr("Path %1 silent for %2 s").arg(facts.silentPaths[0].path).arg(facts.silentPaths[0].seconds) }
    if (facts.lossPercent >= someLossPercent)
        return { level: warning, reason: lossText(facts.lossPercent) }
    return { level: good, reason: qsTr("The network delivers the stream without trouble") }
}

// The silent paths in the figures of an endpoint with two paths.
function silentPaths(figures) {
    var found = []
    var paths = figures.paths || []
    for (var i = 0; i < paths.length; ++i) {
        if (paths[i].silentSeconds !== undefined)
            found.push({ path: i + 1, seconds: paths[i].silentSeconds })
    }
    return found
}
