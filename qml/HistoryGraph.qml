import QtQuick 2.12

// The last minute of the stream in the statistics card: its bitrate as a line scaled to the
// minute's highest, its loss as red bars (the full height is 10 % or more).
Canvas {
    id: graph
    // streamhistory.js samples, oldest first.
    property var samples: []
    readonly property real spanMs: 60000
    readonly property real fullLossPercent: 10

    Accessible.ignored: true
    onSamplesChanged: requestPaint()
    onWidthChanged: requestPaint()

    onPaint: {
        var ctx = getContext("2d")
        ctx.reset()
        ctx.fillStyle = "#26ffffff"
        ctx.fillRect(0, 0, width, height)
        if (samples.length === 0)
            return
        var newest = samples[samples.length - 1].atMs
        function xOf(sample) { return width * (1 - (newest - sample.atMs) / spanMs) }
        var highest = 0
        samples.forEach(function(sample) { highest = Math.max(highest, sample.bitrate) })
        ctx.fillStyle = "#f28b82"
        samples.forEach(function(sample) {
            var share = Math.min(1, sample.lossPercent / fullLossPercent)
            if (share > 0)
                ctx.fillRect(xOf(sample) - 2, height * (1 - share), 4, height * share)
        })
        if (highest <= 0)
            return
        ctx.strokeStyle = "#8ab4f8"
        ctx.lineWidth = 2
        ctx.beginPath()
        samples.forEach(function(sample, i) {
            var y = height - 4 - (height - 8) * sample.bitrate / highest
            if (i === 0)
                ctx.moveTo(xOf(sample), y)
            else
                ctx.lineTo(xOf(sample), y)
        })
        ctx.stroke()
    }
}
