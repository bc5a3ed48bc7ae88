import QtQuick 2.12
import QtTest 1.2
import "../../qml/health.js" as Health
import "../../qml/streamhistory.js" as StreamHistory

// The network-health mark's rules (loss, silence, fallback → colour and why) and the last minute
// of figures they read the loss from.
TestCase {
    name: "NetworkHealth"

    function facts(overrides) {
        var found = { playing: true, status: "", lossPercent: 0, fellBack: false, silentPaths: [] }
        for (var key in overrides)
            found[key] = overrides[key]
        return found
    }

    function test_rules_data() {
        return [
            { tag: "healthy", facts: facts({}), level: "good", colour: "#1e8e3e",
              reason: "The network delivers the stream without trouble" },
            { tag: "a little loss", facts: facts({ lossPercent: 0.4 }), level: "good", colour: "#1e8e3e",
              reason: "The network delivers the stream without trouble" },
            { tag: "some loss", facts: facts({ lossPercent: 1 }), level: "warning", colour: "#f9ab00",
              reason: "1% of the packets lost in the last minute" },
            { tag: "heavy loss", facts: facts({ lossPercent: 7.25 }), level: "bad", colour: "#d93025",
              reason: "7.3% of the packets lost in the last minute" },
            { tag: "a silent path", facts: facts({ silentPaths: [{ path: 2, seconds: 12 }] }), level: "warning",
              colour: "#f9ab00", reason: "Path 2 silent for 12 s" },
            { tag: "fell back to unicast", facts: facts({ fellBack: true }), level: "warning", colour: "#f9ab00",
              reason: "Multicast is silent: a unicast stream stands in" },
            { tag: "fallback and heavy loss: the loss", facts: facts({ fellBack: true, lossPercent: 12 }), level: "bad",
              colour: "#d93025", reason: "12% of the packets lost in the last minute" },
            { tag: "silent: the status line's words", facts: facts({ playing: false, status: "No signal from 239.1.1.1:5004" }),
              level: "bad", colour: "#d93025", reason: "No signal from 239.1.1.1:5004" },
            { tag: "nothing yet", facts: facts({ playing: false }), level: "bad", colour: "#d93025", reason: "No picture yet" },
        ]
    }

    function test_rules(data) {
        var verdict = Health.judged(data.facts)
        compare(verdict.level, data.level)
        compare(Health.colours[verdict.level], data.colour)
        compare(verdict.reason, data.reason)
    }

    function test_silent_paths_from_the_figures() {
        compare(Health.silentPaths({}), [])
        compare(Health.silentPaths({ paths: [{ packets: 10 }, { packets: 4, silentSeconds: 9 }] }), [{ path: 2, seconds: 9 }])
    }

    function test_loss_over_the_last_minute_data() {
        return [
            { tag: "no packet counts", updates: [{ at: 0, bitrate: 1000 }, { at: 5000, bitrate: 2000 }], loss: 0, kept: 2 },
            { tag: "2 of 100 lost", updates: [{ at: 0, packetsReceived: 1000, packetsLost: 0 },
                                               { at: 5000, packetsReceived: 1098, packetsLost: 2 }], loss: 2, kept: 2 },
            { tag: "older than a minute is dropped", updates: [{ at: 0, packetsReceived: 0, packetsLost: 0 },
                                                                { at: 30000, packetsReceived: 100, packetsLost: 100 },
                                                                { at: 70000, packetsReceived: 200, packetsLost: 100 }],
              loss: 0, kept: 2 },
            { tag: "a restarted count starts afresh", updates: [{ at: 0, packetsReceived: 5000, packetsLost: 500 },
                                                                 { at: 5000, packetsReceived: 10, packetsLost: 0 }],
              loss: 0, kept: 1 },
        ]
    }

    function test_loss_over_the_last_minute(data) {
        var samples = []
        data.updates.forEach(function(update) { samples = StreamHistory.added(samples, update, update.at) })
        compare(samples.length, data.kept)
        fuzzyCompare(StreamHistory.lossPercent(samples), data.loss, 0.001)
    }
}
