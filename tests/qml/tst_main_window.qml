import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

MainWindowCase {
    name: "MainWindow"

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
