import QtQuick 2.12
import QtTest 1.2
import "qrc:/statistics.js" as Statistics

// How the statistics popup writes its figures.
TestCase {
    name: "StatisticsFormat"

    function test_formatBitrate_data() {
        return [
            { tag: "nothing", bits: 0, expected: "0 kbit/s" },
            { tag: "below one kilobit", bits: 499, expected: "0 kbit/s" },
            { tag: "kilobits", bits: 850400, expected: "850 kbit/s" },
            { tag: "just below a megabit", bits: 999499, expected: "999 kbit/s" },
            { tag: "rounds up to a megabit", bits: 999500, expected: "1.0 Mbit/s" },
            { tag: "megabits", bits: 3200000, expected: "3.2 Mbit/s" },
            { tag: "one decimal", bits: 3249999, expected: "3.2 Mbit/s" },
            { tag: "tens of megabits", bits: 12000000, expected: "12.0 Mbit/s" },
            { tag: "negative", bits: -5, expected: "0 kbit/s" },
        ]
    }

    function test_formatBitrate(data) {
        compare(Statistics.formatBitrate(data.bits), data.expected)
    }

    function test_formatLoss_data() {
        return [
            { tag: "nothing sent", received: 0, lost: 0, expected: "0" },
            { tag: "nothing lost", received: 500, lost: 0, expected: "0" },
            { tag: "share of all sent", received: 9939, lost: 61, expected: "61 (0.6%)" },
            { tag: "everything lost", received: 0, lost: 12, expected: "12 (100.0%)" },
        ]
    }

    function test_formatLoss(data) {
        compare(Statistics.formatLoss(data.received, data.lost), data.expected)
    }

    function test_formatPath_data() {
        return [
            { tag: "packets only", path: { packets: 8123 }, expected: "8123 packets" },
            { tag: "with its bitrate", path: { packets: 8123, bitrate: 1740000 }, expected: "8123 packets, 1.7 Mbit/s" },
            { tag: "silent", path: { packets: 8123, bitrate: 0, silentSeconds: 12 },
              expected: "8123 packets, 0 kbit/s, silent for 12 s" },
        ]
    }

    function test_formatPath(data) {
        compare(Statistics.formatPath(data.path), data.expected)
    }
}
