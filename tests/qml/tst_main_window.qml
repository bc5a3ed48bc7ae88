import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    SignalSpy { id: muteSpy; signalName: "mute" }
    SignalSpy { id: unmuteSpy; signalName: "unmute" }
    SignalSpy { id: unicastFailedSpy; signalName: "unicastFailed" }

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        qmlLog.restart()
        externalBrowser.clear()
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        waitForRendering(win.contentItem)
        muteSpy.target = win
        unmuteSpy.target = win
        muteSpy.clear()
        unmuteSpy.clear()
    }

    function child(objectName) {
        var found = findChild(win, objectName)
        verify(found, "no child named " + objectName)
        return found
    }

    function logged(line) {
        return qmlLog.lines().indexOf(line) !== -1
    }

    function hover(item) {
        mouseMove(item, item.width / 2, item.height / 2)
    }

    function loggedStarting(prefix) {
        return qmlLog.lines().some(function(line) { return line.indexOf(prefix) === 0 })
    }

    function test_loads_with_its_window_values() {
        compare(win.title, "Orvex")
        compare(win.width, 1280)
        compare(win.height, 771)
        compare(win.imagesPrefix, "zoom")
        compare(win.quitButtonWidth, 60)
        verify(!findChild(win, "orvexQaWebview") && !findChild(win, "ccWebView"),
               "no web view before a panel has an address")
        verify(findChild(win, "videoel"), "the video element sits in the GStreamer area")
        verify(!child("nativeVideoContainer").visible)
        verify(!child("gstVideoContainer").visible)
    }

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

    function test_slider_value_data() {
        return [
            { tag: "zero mutes", value: 0, signalled: "mute", state: "mute", line: "setVolume(0)" },
            { tag: "fraction", value: 37.5, signalled: "unmute", state: "unmute", line: "setVolume(37.5)" },
            { tag: "full", value: 100, signalled: "unmute", state: "unmute", line: "setVolume(100)" },
        ]
    }

    function test_slider_value(data) {
        win.handleVolumeSlider(data.value)
        compare(child("orvexVolumeSlider").value, data.value)
        compare(muteSpy.count, data.signalled === "mute" ? 1 : 0)
        compare(unmuteSpy.count, data.signalled === "unmute" ? 1 : 0)
        compare(win.muted, data.signalled === "mute")
        compare(child("orvexMute").state, data.state)
        verify(logged(data.line), data.line)
    }

    // The slider's starting value reaches the program like a move would, and a native player made
    // later starts from it too.
    function test_starting_volume_is_announced() {
        compare(child("orvexVolumeSlider").value, 50)
        compare(qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 }), ["setVolume(50)"])
        win.orvex_set_native_player_source("file:///nonexistent/clip.mp4")
        compare(child("nativeVideoPlayer").volume, 0.5)
    }

    function test_dragging_the_slider_to_its_left_end_mutes() {
        var slider = child("orvexVolumeSlider")
        mousePress(slider, 1, slider.height / 2)
        mouseRelease(slider, 1, slider.height / 2)
        compare(slider.value, 0)
        compare(muteSpy.count, 1)
        verify(logged("setVolume(0)"))
    }

    function test_toggle_restores_the_level_before_the_mute_data() {
        return [ { tag: "30", level: 30 }, { tag: "40", level: 40 } ]
    }

    function test_toggle_restores_the_level_before_the_mute(data) {
        var slider = child("orvexVolumeSlider")
        win.handleVolumeSlider(data.level)
        qmlLog.restart()
        unmuteSpy.clear()

        mouseClick(child("orvexMuteImage"))
        compare(slider.value, 0)
        compare(muteSpy.count, 1)
        verify(win.muted)
        compare(child("orvexMuteImage").source.toString(), "qrc:/images/zoom_muted_highlighted.png")
        compare(qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 }), ["setVolume(0)"])

        win.toggleMute()
        compare(slider.value, data.level)
        compare(unmuteSpy.count, 1)
        verify(!win.muted)
        verify(logged("setVolume(" + data.level + ")"))
    }

    function test_invalid_mute_state_is_refused() {
        win.handleVolumeSlider(0)
        win.setMuteStateForImages("silent")
        compare(child("orvexMute").state, "mute")
    }

    function test_slider_hides_below_475_data() {
        return [
            { tag: "474", width: 474, shown: false },
            { tag: "475", width: 475, shown: true },
            { tag: "back to wide", width: 900, shown: true },
        ]
    }

    function test_slider_hides_below_475(data) {
        // The window's size changes when the platform confirms it, a little later.
        win.width = 300
        tryCompare(child("orvexVolumeSlider"), "visible", false)
        win.width = data.width
        tryCompare(child("orvexVolumeSlider"), "visible", data.shown)
        verify(logged("Hiding volume slider"))
    }

    function test_skins_data() {
        return [
            { tag: "zoom", skin: "zoom", prefix: "zoom", color: "#212121", quit: 60 },
            { tag: "microsoft", skin: "microsoft", prefix: "msteams", color: "#1d1d1d", quit: 110 },
            { tag: "google", skin: "google", prefix: "google", color: "#ffffff", quit: 51 },
            { tag: "webex", skin: "webex", prefix: "webex_light", color: "#E9E9E9", quit: 51 },
            { tag: "webcast looks like webex", skin: "webcast", prefix: "webex_light", color: "#E9E9E9", quit: 51 },
        ]
    }

    function test_skins(data) {
        win.orvex_set_skin("google")
        win.orvex_set_skin(data.skin)
        compare(win.imagesPrefix, data.prefix)
        compare(win.toolbarColor, data.color)
        compare(win.quitButtonWidth, data.quit)
        compare(win.quitButton, "./images/" + data.prefix + "_end.png")
        compare(win.ccButtonActiveHighlighted, "./images/" + data.prefix + "_cc_active_highlighted.png")
        compare(child("orvexExit").width, data.quit)
        compare(String(child("allVideoWrapper").color), "#000000", "bars around the picture are black")
        // Every image of the skin is in the resources and loads.
        tryCompare(child("orvexExitImage"), "status", Image.Ready)
        tryCompare(child("orvexMuteImage"), "status", Image.Ready)
        win.handleVolumeSlider(0)
        tryCompare(child("orvexMuteImage"), "status", Image.Ready)
        compare(child("orvexMuteImage").source.toString(), "qrc:/images/" + data.prefix + "_muted.png")
    }

    function test_rejected_skins_data() {
        return [
            { tag: "capital letter", skin: "Zoom" },
            { tag: "image prefix is not a skin", skin: "msteams" },
            { tag: "empty", skin: "" },
            { tag: "inherited property name", skin: "toString" },
        ]
    }

    function test_rejected_skins(data) {
        win.orvex_set_skin("google")
        win.orvex_set_skin(data.skin)
        compare(win.imagesPrefix, "google")
        compare(win.toolbarColor, "#ffffff")
        compare(win.quitButtonWidth, 51)
        verify(loggedStarting("Incorrect skin value: "))
    }

    function test_ignore_certificate_errors_data() {
        return [
            { tag: "true", value: "true", expected: true },
            { tag: "false", value: "false", expected: false },
            { tag: "empty", value: "", expected: false },
            { tag: "other text", value: "TRUE", expected: false },
        ]
    }

    function test_ignore_certificate_errors(data) {
        win.orvex_set_ignoreCertificateErrors(data.expected ? "false" : "true")
        win.orvex_set_ignoreCertificateErrors(data.value)
        compare(win.ignore_certificate_errors, data.expected)
    }

    function test_panels_set_by_the_program_data() {
        return [
            { tag: "cc open", setter: "orvex_set_ccUrl", panel: "ccContainer", button: "orvexCC",
              value: "about:blank", open: true, size: "height", openSize: 150 },
            { tag: "cc closed", setter: "orvex_set_ccUrl", panel: "ccContainer", button: "orvexCC",
              value: "about:blank", open: false, size: "height", openSize: 150 },
            { tag: "cc empty", setter: "orvex_set_ccUrl", panel: "ccContainer", button: "orvexCC",
              value: "", open: false, size: "height", openSize: 150 },
            { tag: "qa open", setter: "orvex_set_qaUrl", panel: "qaWebviewContainer", button: "orvexQA",
              value: "about:blank", open: true, size: "width", openSize: 300 },
            { tag: "qa closed", setter: "orvex_set_qaUrl", panel: "qaWebviewContainer", button: "orvexQA",
              value: "about:blank", open: false, size: "width", openSize: 300 },
            { tag: "qa empty", setter: "orvex_set_qaUrl", panel: "qaWebviewContainer", button: "orvexQA",
              value: "", open: false, size: "width", openSize: 300 },
        ]
    }

    function test_panels_set_by_the_program(data) {
        var panel = child(data.panel)
        verify(!panel.visible)
        win[data.setter](data.value, data.open)
        compare(child(data.button).visible, data.value !== "")
        compare(panel.state, data.open ? "open" : "close")
        tryCompare(panel, data.size, data.open ? data.openSize : 0)
        // A closed panel is hidden: neither Tab nor a screen reader meets its page.
        compare(panel.visible, data.open)
    }

    function test_panel_button_images() {
        win.orvex_set_ccUrl("about:blank", false)
        waitForRendering(win.contentItem) // lays out the button row
        var button = child("orvexCC")
        var image = button.children[0]
        compare(image.source.toString(), "qrc:/images/zoom_cc.png")

        hover(button)
        compare(image.source.toString(), "qrc:/images/zoom_cc_highlighted.png")
        mouseClick(button)
        compare(child("ccContainer").state, "open")
        compare(image.source.toString(), "qrc:/images/zoom_cc_active.png")
        verify(logged("Window width: 1280"))

        // Closed by the program: the image waits for the pointer.
        win.orvex_set_ccUrl("about:blank", false)
        compare(image.source.toString(), "qrc:/images/zoom_cc_active.png")
        hover(child("orvexMuteImage"))
        hover(button)
        compare(image.source.toString(), "qrc:/images/zoom_cc_highlighted.png")

        mouseClick(button)
        hover(child("orvexMuteImage"))
        hover(button)
        compare(image.source.toString(), "qrc:/images/zoom_cc_active_highlighted.png")
        hover(child("orvexMuteImage"))
        compare(image.source.toString(), "qrc:/images/zoom_cc_active.png")

        // The images follow the skin at once.
        win.orvex_set_skin("microsoft")
        compare(image.source.toString(), "qrc:/images/msteams_cc_active.png")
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

    function test_logo_strip() {
        var strip = child("logoArea")
        win.orvex_set_logo("")
        compare(strip.height, 0)
        verify(!strip.visible)
        win.orvex_set_logo("images/logo_kestrel.png")
        compare(strip.height, 90)
        verify(strip.visible)
        tryCompare(child("logoImage"), "status", Image.Ready)
        win.orvex_set_logo("")
        compare(child("logoImage").source.toString(), "qrc:/images/logo_kestrel.png")
        win.orvex_set_headerColor("#123456")
        compare(strip.color, "#123456")
        win.orvex_set_headerColor("")
        compare(strip.color, "#ffffff")
    }

    function test_player_choice_data() {
        return [
            { tag: "native", type: "native", native: true },
            { tag: "gst", type: "gst", native: false },
            { tag: "anything else", type: "vlc", native: false },
        ]
    }

    function test_player_choice(data) {
        win.orvex_set_player("native")
        win.orvex_set_player(data.type)
        compare(child("nativeVideoContainer").visible, data.native)
        compare(child("gstVideoContainer").visible, !data.native)
    }

    function test_native_player_gets_the_volume() {
        win.handleVolumeSlider(30)
        verify(!loggedStarting("Setting volume on native player:"))
        win.orvex_set_native_player_source("file:///nonexistent.mp4")
        verify(win.usingNativePlayer)
        win.handleVolumeSlider(40)
        verify(logged("Setting volume on native player:  40"))
    }

    // The unicast stream plays in the media player at the slider's volume and mute, reports its
    // failure to the program (a launch's own native source does not), leaves full screen alone,
    // and keeps the program's status line; a click on it works as on GStreamer's picture.
    function test_unicast_stream_keeps_the_user_whole() {
        unicastFailedSpy.target = win
        unicastFailedSpy.clear()
        win.handleVolumeSlider(30)
        win.toggleFullScreen()
        tryCompare(win, "visibility", Window.FullScreen)
        win.orvex_show_status("Fell back to unicast file:///nonexistent/live.m3u8 (fallback 1)")
        win.orvex_set_player("native")
        win.orvex_play_unicast("file:///nonexistent/live.m3u8")
        var player = child("nativeVideoPlayer")
        compare(player.volume, 0.3)
        verify(!player.muted)
        win.toggleMute()
        verify(player.muted)
        tryCompare(unicastFailedSpy, "count", 1, 5000)
        verify(!win.usingNativePlayer)
        compare(child("statusText").text, "Fell back to unicast file:///nonexistent/live.m3u8 (fallback 1)")
        var area = child("nativeVideoContainer")
        mouseClick(area)
        wait(Qt.styleHints.mouseDoubleClickInterval + 100)
        mouseClick(area)
        tryVerify(function() { return child("statisticsPopup").opened })
        verify(!loggedStarting("Got click in video area"), "no play or stop")
        child("statisticsPopup").close()

        win.orvex_set_player("gst")
        win.orvex_play_unicast("")
        compare(player.source.toString(), "")
        compare(win.visibility, Window.FullScreen)
        verify(win.muted)
        win.orvex_set_native_player_source("file:///nonexistent/clip.mp4")
        tryVerify(function() { return win.nativePlayerStatus !== "" }, 5000)
        compare(unicastFailedSpy.count, 1)
        win.leaveFullScreen()
    }

    // A web view exists only once its panel has an address; from then on it takes every address.
    function test_web_view_made_on_the_first_address_data() {
        return [
            { tag: "cc", setter: "orvex_set_ccUrl", view: "ccWebView", other: "orvexQaWebview" },
            { tag: "qa", setter: "orvex_set_qaUrl", view: "orvexQaWebview", other: "ccWebView" },
        ]
    }

    function test_web_view_made_on_the_first_address(data) {
        win[data.setter]("", true)
        verify(!findChild(win, data.view))
        win[data.setter]("about:blank", false)
        var view = child(data.view)
        tryCompare(view, "url", "about:blank")
        win[data.setter]("", false)
        compare(findChild(win, data.view), view, "the same view stays")
        verify(!findChild(win, data.other))
    }

    function test_web_view_follows_the_certificate_rule() {
        win.orvex_set_ignoreCertificateErrors("true")
        win.orvex_set_ccUrl("about:blank", false)
        verify(child("ccWebView").ignoreCertificateErrors)
        win.orvex_set_ignoreCertificateErrors("false")
        verify(!child("ccWebView").ignoreCertificateErrors)
    }

    // A page's scripts read no local file and, from a local page, reach no remote address.
    function test_web_view_keeps_local_content_in() {
        win.orvex_set_qaUrl("about:blank", false)
        var settings = child("orvexQaWebview").settings
        compare(settings.localContentCanAccessFileUrls, false)
        compare(settings.localContentCanAccessRemoteUrls, false)
    }

    // The whole road through a real web view: a page whose one link, covering the page, is
    // clicked with the mouse as a person would.
    function test_qa_page_links_data() {
        return [
            { tag: "marked https link leaves for the browser", href: "https://example.com/?ORVEX_EXTERNAL=1",
              browser: ["https://example.com/?ORVEX_EXTERNAL=1"] },
            { tag: "marked mailto link leaves for the mail program", href: "mailto:desk@example.com?ORVEX_EXTERNAL=1",
              browser: ["mailto:desk@example.com?ORVEX_EXTERNAL=1"] },
            { tag: "marked ftp link is refused", href: "ftp://example.com/?ORVEX_EXTERNAL=1", browser: [],
              refused: true },
            { tag: "unmarked mailto link is refused", href: "mailto:desk@example.com", browser: [], refused: true },
            { tag: "unmarked custom scheme is refused", href: "smb://host/share", browser: [], refused: true },
            { tag: "new-window https link leaves for the browser", href: "https://example.com/new", target: "_blank",
              browser: ["https://example.com/new"] },
            { tag: "new-window custom scheme is refused", href: "smb://host/share", target: "_blank", browser: [],
              refused: true },
        ]
    }

    function test_qa_page_links(data) {
        var page = "qrc:/testpages/link.html?href=" + encodeURIComponent(data.href)
                + "&target=" + (data.target || "")
        win.orvex_set_qaUrl(page, true)
        var view = child("orvexQaWebview")
        tryCompare(child("qaWebviewContainer"), "width", 300)
        tryCompare(view, "loadProgress", 100, 10000)
        tryCompare(view, "loading", false)
        var loaded = view.url.toString()
        wait(200)
        mouseClick(view, view.width / 2, view.height / 2)
        tryVerify(function() { return externalBrowser.urls().length > 0 || loggedStarting("Refusing to open URL") },
                  5000)
        compare(externalBrowser.urls(), data.browser)
        compare(loggedStarting("Refusing to open URL with scheme"), data.refused === true)
        wait(200)
        compare(view.url.toString(), loaded)
    }

    // F11 and "f" toggle full screen, Escape leaves it but first closes the statistics popup.
    function test_full_screen_keys() {
        win.requestActivate()
        tryCompare(win, "active", true)
        keyClick(Qt.Key_F11)
        tryCompare(win, "visibility", Window.FullScreen)
        keyClick(Qt.Key_F11)
        tryCompare(win, "visibility", Window.Windowed)
        keyClick(Qt.Key_F)
        tryCompare(win, "visibility", Window.FullScreen)
        var popup = child("statisticsPopup")
        popup.open()
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        compare(win.visibility, Window.FullScreen)
        keyClick(Qt.Key_Escape)
        tryCompare(win, "visibility", Window.Windowed)
        verify(logged("Entering full screen"))
        verify(logged("Leaving full screen"))
    }

    function volumeLines() {
        return qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 })
    }

    // Keys work whatever control has the focus; the volume moves in steps of 5 within 0..100 and
    // reaches the program through the same line as a move of the slider.
    function test_volume_keys_data() {
        return [
            { tag: "up", start: 50, key: Qt.Key_Up, value: 55, line: "setVolume(55)" },
            { tag: "down", start: 50, key: Qt.Key_Down, value: 45, line: "setVolume(45)" },
            { tag: "down to silence mutes", start: 3, key: Qt.Key_Down, value: 0, line: "setVolume(0)", muted: true },
            { tag: "up from silence unmutes", start: 0, key: Qt.Key_Up, value: 5, line: "setVolume(5)" },
            { tag: "full stays full", start: 100, key: Qt.Key_Up, value: 100 },
            { tag: "slider has the focus", start: 50, key: Qt.Key_Up, value: 55, line: "setVolume(55)",
              focus: "orvexVolumeSlider" },
            { tag: "m mutes", start: 30, key: Qt.Key_M, value: 0, line: "setVolume(0)", muted: true },
            { tag: "m with a button focused", start: 30, key: Qt.Key_M, value: 0, line: "setVolume(0)", muted: true,
              focus: "orvexExit" },
            { tag: "m unmutes to the usual volume", start: 0, key: Qt.Key_M, value: 50, line: "setVolume(50)" },
            { tag: "m unmutes to the level before a slide to silence", before: 35, start: 0, key: Qt.Key_M,
              value: 35, line: "setVolume(35)" },
        ]
    }

    function test_volume_keys(data) {
        win.requestActivate()
        tryCompare(win, "active", true)
        if (data.before)
            win.handleVolumeSlider(data.before)
        win.handleVolumeSlider(data.start)
        if (data.focus)
            child(data.focus).forceActiveFocus()
        qmlLog.restart()
        keyClick(data.key)
        compare(child("orvexVolumeSlider").value, data.value)
        compare(win.muted, data.muted === true)
        compare(volumeLines(), data.line ? [data.line] : [])
    }

    // A notch (120) is one step; a touchpad's small turns add up to one.
    function test_mouse_wheel_data() {
        return [
            { tag: "video area, up", over: "allVideoWrapper", turns: [120], value: 55 },
            { tag: "video area, two notches down", over: "allVideoWrapper", turns: [-240], value: 40 },
            { tag: "slider, up", over: "orvexVolumeSlider", turns: [120], value: 55 },
            { tag: "slider, down", over: "orvexVolumeSlider", turns: [-120], value: 45 },
            { tag: "touchpad turns add up", over: "allVideoWrapper", turns: [40, 40, 40, 40], value: 55 },
            { tag: "turn and back", over: "allVideoWrapper", turns: [60, -60, 60], value: 50 },
        ]
    }

    function test_mouse_wheel(data) {
        win.orvex_set_player("gst")
        var item = child(data.over)
        data.turns.forEach(function(turn) { mouseWheel(item, item.width / 2, item.height / 2, 0, turn) })
        compare(child("orvexVolumeSlider").value, data.value)
        if (data.value !== 50)
            verify(logged("setVolume(" + data.value + ")"))
    }

    // A double click on the picture toggles full screen and nothing else; a single click keeps its
    // work (the popup toggle; play and stop for the native player).
    function test_double_click_data() {
        return [
            { tag: "GStreamer picture", player: "gst", area: "videoClickArea" },
            { tag: "native player", player: "native", area: "nativeVideoContainer" },
        ]
    }

    function test_double_click(data) {
        win.orvex_set_player(data.player)
        var area = child(data.area)
        mouseDoubleClickSequence(area, area.width / 2, area.height / 2)
        tryCompare(win, "visibility", Window.FullScreen)
        wait(Qt.styleHints.mouseDoubleClickInterval + 100)
        verify(!loggedStarting("Got click in video area"), "no play or stop")
        verify(!child("statisticsPopup").opened)
        mouseDoubleClickSequence(area, area.width / 2, area.height / 2)
        tryCompare(win, "visibility", Window.Windowed)
        // The toggle was not armed by the double clicks: the first single click still only arms it.
        mouseClick(area)
        if (data.player === "gst") {
            wait(Qt.styleHints.mouseDoubleClickInterval + 100)
            verify(!child("statisticsPopup").opened)
        } else {
            tryVerify(function() { return logged("Set to Play") })
        }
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

    // While a web panel's page has the keyboard, the letters and arrows are the page's.
    function test_page_keeps_its_keys() {
        win.requestActivate()
        tryCompare(win, "active", true)
        win.orvex_set_qaUrl("qrc:/testpages/input.html", true)
        var view = child("orvexQaWebview")
        tryCompare(child("qaWebviewContainer"), "width", 300)
        tryCompare(view, "loading", false, 10000)
        mouseClick(view, 40, 12)
        tryVerify(function() { return win.webPanelHasFocus })
        qmlLog.restart()
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_F)
        keyClick(Qt.Key_Up)
        var typed = null
        tryVerify(function() {
            view.runJavaScript("document.getElementById('box').value", function(value) { typed = value })
            return typed === "mf"
        }, 15000, "the page got the letters")
        verify(!win.muted)
        compare(win.visibility, Window.Windowed)
        compare(volumeLines(), [])
        // Back on the picture, the keys are the window's again.
        win.orvex_set_player("gst")
        mouseClick(child("videoClickArea"))
        keyClick(Qt.Key_M)
        verify(win.muted)
    }

    // Resting the pointer on a toolbar button says what it does.
    function test_tool_tips_data() {
        return [
            { tag: "mute", button: "orvexMuteImage", hint: "orvexMuteHint", text: "Mute (M)" },
            { tag: "unmute", button: "orvexMuteImage", hint: "orvexMuteHint", text: "Unmute (M)", muted: true },
            { tag: "captions", button: "orvexCC", hint: "orvexCCHint", text: "Captions" },
            { tag: "questions", button: "orvexQA", hint: "orvexQAHint", text: "Questions and answers" },
            { tag: "quit", button: "orvexExit", hint: "orvexExitHint", text: "End" },
        ]
    }

    function test_tool_tips(data) {
        win.orvex_set_ccUrl("about:blank", false)
        win.orvex_set_qaUrl("about:blank", false)
        if (data.muted)
            win.toggleMute()
        waitForRendering(win.contentItem)
        var hint = child(data.hint)
        verify(!hint.visible)
        hover(child(data.button))
        tryCompare(hint, "visible", true)
        compare(hint.text, data.text)
        hover(child("allVideoWrapper"))
        tryCompare(hint, "visible", false)
    }
}
