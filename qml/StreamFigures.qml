import QtQuick 2.12
import "statistics.js" as Statistics
import "streamhistory.js" as StreamHistory
import "health.js" as Health

// What the window makes of the stream's figures: the statistics card's rows, the last minute of
// samples for its graph, and the network-health mark's verdict.
QtObject {
    // A picture shows; the status line's text while none does.
    property bool playing: false
    property string status: ""
    // {label, value} per figure (statistics.js), the latest figures, the last minute's samples.
    property var rows: []
    property var latest: ({})
    property var history: []
    readonly property var health: Health.judged({
        playing: playing, status: status, lossPercent: StreamHistory.lossPercent(history),
        // A unicast endpoint behind multicast ones stands in for them.
        fellBack: latest.kind === "unicast" && latest.endpointCount > 1,
        silentPaths: Health.silentPaths(latest)
    })

    // The figures that arrived at nowMs (milliseconds).
    function update(figures, nowMs) {
        rows = Statistics.rows(figures)
        latest = figures
        history = StreamHistory.added(history, figures, nowMs)
    }
}
