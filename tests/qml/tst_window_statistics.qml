import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

// The statistics popup: its rows and the ways to open it.
MainWindowCase {
    name: "WindowStatistics"

    // A value cell of the statistics popup's rows (made by a Repeater, so found below the popup).
    function statCell(label) {
        return findChild(child("statisticsPopup").contentItem, "stat " + label)
    }

    function shownRows() {
        return win.statisticsRows.map(function(row) { return row.label + ": " + row.value })
    }

    // Each stream kind sends the figures it has; the popup shows a row for each and no other.
    function test_statistics_rows_data() {
        var place = { kind: "multicast", format: "passthrough", endpoint: "passthrough://239.1.1.1:5004",
                      position: 2, endpointCount: 3 }
        function figures(extra) {
            var all = { bitrate: 3200000, packetsReceived: 9939, packetsLost: 61, width: 1280, height: 720,
                        frameRate: 29.97 }
            for (var key in extra)
                all[key] = extra[key]
            return all
        }
        var common = ["Bitrate: 3.2 Mbit/s", "Received: 9939 packets", "Lost: 61 (0.6%)",
                      "Picture: 1280 × 720", "Frame rate: 30 fps"]
        return [
            { tag: "passthrough", figures: figures(place),
              rows: ["Stream: Multicast (passthrough)"].concat(common,
                                                              ["Endpoint: passthrough://239.1.1.1:5004", "Position: 2 of 3"]) },
            { tag: "unicast fallback", figures: { kind: "unicast", format: "HLS", endpoint: "http://127.0.0.1:8080/live.m3u8",
                                                  position: 3, endpointCount: 3 },
              rows: ["Stream: Unicast (HLS)", "Endpoint: http://127.0.0.1:8080/live.m3u8", "Position: 3 of 3"] },
            { tag: "with the decoder", figures: figures({ decoder: "vah264dec (hardware)" }),
              rows: common.concat(["Decoder: vah264dec (hardware)"]) },
            { tag: "fec", figures: figures({ fecRecovered: 38, fecUnrecovered: 23, endpoint: "fec://239.1.1.1:5000",
                                             position: 1, endpointCount: 1 }),
              rows: common.slice(0, 3).concat(["FEC recovered: 38", "Not recovered: 23"], common.slice(3),
                                              ["Endpoint: fec://239.1.1.1:5000", "Position: 1 of 1"]) },
            { tag: "test pattern", figures: { width: 320, height: 240, frameRate: 30 },
              rows: ["Picture: 320 × 240", "Frame rate: 30 fps"] },
            { tag: "nothing lost", figures: { packetsReceived: 10, packetsLost: 0 },
              rows: ["Received: 10 packets", "Lost: 0"] },
            { tag: "nothing known yet", figures: {}, rows: [] },
        ]
    }

    function test_statistics_rows(data) {
        win.orvex_update_statistics({ kind: "multicast", format: "fec", bitrate: 1, fecRecovered: 1,
                                      fecUnrecovered: 0, endpoint: "x", position: 1, endpointCount: 1 })
        win.orvex_update_statistics(data.figures)
        compare(shownRows(), data.rows)
        // The popup holds exactly these rows: rows of earlier figures are gone.
        data.rows.forEach(function(row) {
            var label = row.substring(0, row.indexOf(": "))
            var cell = statCell(label)
            verify(cell, label + " row")
            compare(cell.text, row.substring(label.length + 2))
        })
        var sometimes = ["Stream", "Bitrate", "FEC recovered", "Endpoint"]
        sometimes.forEach(function(label) {
            if (!data.rows.some(function(row) { return row.indexOf(label + ": ") === 0 }))
                verify(!statCell(label), label + " row is gone")
        })
    }

    function test_popup_toggles_data() {
        return [
            { tag: "video area, passthrough", protocol: "passthrough", area: "videoClickArea", opens: true },
            { tag: "video area, fec", protocol: "fec", area: "videoClickArea", opens: true },
            { tag: "logo, fec", protocol: "fec", area: "logoClickArea", opens: true },
            { tag: "logo, rtp", protocol: "rtp", area: "logoClickArea", opens: true },
            { tag: "logo, passthrough", protocol: "passthrough", area: "logoClickArea", opens: false },
        ]
    }

    function test_popup_toggles(data) {
        win.orvex_set_player("gst")
        win.orvex_set_logo("images/logo_kestrel.png")
        win.orvex_set_protocol(data.protocol)
        var popup = child("statisticsPopup")
        var area = child(data.area)
        mouseClick(area)
        verify(!popup.opened, "the first click only arms the toggle")
        mouseClick(area)
        tryCompare(popup, "opened", data.opens)
    }

    function test_toggles_are_separate() {
        win.orvex_set_player("gst")
        win.orvex_set_logo("images/logo_kestrel.png")
        win.orvex_set_protocol("fec")
        var popup = child("statisticsPopup")
        mouseClick(child("logoClickArea"))
        mouseClick(child("videoClickArea"))
        verify(!popup.opened)
        mouseClick(child("videoClickArea"))
        tryCompare(popup, "opened", true)
        popup.close()
        tryCompare(popup, "visible", false)
        mouseClick(child("logoClickArea"))
        tryCompare(popup, "opened", true)
    }

    function test_i_toggles_the_statistics() {
        win.requestActivate()
        tryCompare(win, "active", true)
        var popup = child("statisticsPopup")
        keyClick(Qt.Key_I)
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_I)
        tryCompare(popup, "visible", false)
    }
}
