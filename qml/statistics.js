.pragma library

// The statistics popup's rows from the figures a stream reports. figures: each only where the
// stream has it (kind, "multicast" or "unicast", with its format, bitrate in bits per second,
// packetsReceived and packetsLost, latency in milliseconds, fecRecovered and fecUnrecovered, width and height, frameRate,
// decoder, colourConversion, the audioTrack that plays, endpoint with its position among
// endpointCount, the sender (source) the endpoint names, encryption with
// packetsFailedAuthentication, and paths: {packets, bitrate, silentSeconds while silent} for each
// path of an endpoint with two).

// Bits per second as "3.2 Mbit/s", or whole kbit/s below 1 Mbit/s.
function formatBitrate(bitsPerSecond) {
    var kilobits = Math.round(Math.max(0, bitsPerSecond) / 1000)
    if (kilobits < 1000)
        return kilobits + " kbit/s"
    return (bitsPerSecond / 1000000).toFixed(1) + " Mbit/s"
}

// Lost packets with their share of all packets sent: "61 (0.5%)".
function formatLoss(received, lost) {
    var sent = received + lost
    return sent > 0 && lost > 0 ? lost + " (" + (100 * lost / sent).toFixed(1) + "%)" : String(lost)
}

// One path's packets, its own bitrate where known, those from another sender ignored, and its
// silence while it lasts: "8123 packets, 1.7 Mbit/s", "8123 packets, 0 kbit/s, silent for 12 s".
function formatPath(path) {
    var text = qsTr("%1 packets").arg(path.packets)
    if (path.bitrate !== undefined)
        text = qsTr("%1, %2").arg(text).arg(formatBitrate(path.bitrate))
    if (path.strangers !== undefined)
        text = qsTr("%1, %2 packets from another sender ignored").arg(text).arg(path.strangers)
    return path.silentSeconds !== undefined ? qsTr("%1, silent for %2 s").arg(text).arg(path.silentSeconds) : text
}

// Which kind of stream plays, with its format: "Multicast (passthrough)", "Unicast (HLS)".
function formatKind(kind, format) {
    return (kind === "unicast" ? qsTr("Unicast (%1)") : qsTr("Multicast (%1)")).arg(format)
}

// One {label, value} per figure the stream has, in the popup's order.
function rows(figures) {
    var found = []
    function add(label, value) { found.push({ label: label, value: value }) }
    if (figures.kind !== undefined)
        add(qsTr("Stream"), formatKind(figures.kind, figures.format))
    if (figures.bitrate !== undefined)
        add(qsTr("Bitrate"), formatBitrate(figures.bitrate))
    if (figures.packetsReceived !== undefined) {
        add(qsTr("Received"), qsTr("%1 packets").arg(figures.packetsReceived))
        add(qsTr("Lost"), formatLoss(figures.packetsReceived, figures.packetsLost))
    }
    if (figures.latency !== undefined)
        add(qsTr("Latency"), qsTr("%1 ms").arg(figures.latency))
    if (figures.fecRecovered !== undefined) {
        add(qsTr("FEC recovered"), String(figures.fecRecovered))
        add(qsTr("Not recovered"), String(figures.fecUnrecovered))
    }
    if (figures.width !== undefined)
        add(qsTr("Picture"), figures.width + " × " + figures.height)
    if (figures.frameRate !== undefined)
        add(qsTr("Frame rate"), Number(figures.frameRate.toFixed(1)) + " fps")
    if (figures.decoder !== undefined)
        add(qsTr("Decoder"), figures.decoder)
    if (figures.colourConversion !== undefined)
        add(qsTr("Colour conversion"), figures.colourConversion)
    if (figures.audioTrack !== undefined)
        add(qsTr("Audio track"), figures.audioTrack)
    if (figures.endpoint !== undefined) {
        add(qsTr("Endpoint"), figures.endpoint)
        add(qsTr("Position"), qsTr("%1 of %2").arg(figures.position).arg(figures.endpointCount))
    }
    if (figures.source !== undefined)
        add(qsTr("Source"), figures.source)
    if (figures.encryption !== undefined)
        add(qsTr("Encryption"), formatEncryption(figures.encryption))
    if (figures.packetsFailedAuthentication !== undefined)
        add(qsTr("Failed authentication"), qsTr("%1 packets").arg(figures.packetsFailedAuthentication))
    if (figures.paths !== undefined) {
        for (var i = 0; i < figures.paths.length; ++i)
            add(qsTr("Path %1").arg(i + 1), formatPath(figures.paths[i]))
    }
    return found
}

// The encryption figure, "Not encrypted", "Encrypted (no key)" or "Encrypted (AES-128, key 2 of 2)",
// in the user's language.
function formatEncryption(text) {
    var keyed = /^Encrypted \((.+), key (\d+) of (\d+)\)$/.exec(text)
    if (keyed)
        return qsTr("Encrypted (%1, key %2 of %3)").arg(keyed[1]).arg(keyed[2]).arg(keyed[3])
    if (text === "Encrypted (no key)")
        return qsTr("Encrypted (no key)")
    if (text === "Not encrypted")
        return qsTr("Not encrypted")
    return text
}
