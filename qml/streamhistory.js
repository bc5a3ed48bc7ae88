.pragma library

// The last minute of a stream's figures, for the statistics card's graph and the network-health
// mark: one sample per statistics update, { atMs, bitrate (bits per second), lossPercent (of the
// packets since the sample before), received, lost (the stream's running totals) }.

var spanMs = 60000

// samples with the figures that arrived at nowMs added and those older than a minute dropped. A
// running total that falls (a new pipeline counts afresh) starts the history again.
function added(samples, figures, nowMs) {
    var kept = samples.filter(function(sample) { return nowMs - sample.atMs <= spanMs })
    var last = kept.length > 0 ? kept[kept.length - 1] : null
    var received = figures.packetsReceived, lost = figures.packetsLost
    if (last && received !== undefined && (received < last.received || lost < last.lost))
        kept = [], last = null
    var lossPercent = 0
    if (last && received !== undefined) {
        var newLost = lost - last.lost, sent = received - last.received + newLost
        lossPercent = sent > 0 ? 100 * newLost / sent : 0
    }
    kept.push({ atMs: nowMs, bitrate: figures.bitrate !== undefined ? figures.bitrate : 0, lossPercent: lossPercent,
                received: received, lost: lost })
    return kept
}

// The share of packets lost over the samples' span, in percent; 0 without packet counts.
function lossPercent(samples) {
    if (samples.length < 2 || samples[0].received === undefined)
        return 0
    var first = samples[0], last = samples[samples.length - 1]
    var lost = last.lost - first.lost, sent = last.received - first.received + lost
    return sent > 0 ? 100 * lost / sent : 0
}
