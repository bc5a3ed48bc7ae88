import QtQuick 2.12
import QtTest 1.2

// The controls that get out of the way: the rule on its own, then the main window's toolbar over a
// playing picture, with a short wait in place of the usual 3 s.
TestCase {
    id: testCase
    name: "ControlsFade"
    when: windowShown

    property Component fadeComponent: Qt.createComponent("qrc:/ControlsFade.qml")
    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    readonly property int idle: 200

    function makeFade(properties) {
        compare(fadeComponent.status, Component.Ready, fadeComponent.errorString())
        properties.idleMs = idle
        var fade = createTemporaryObject(fadeComponent, testCase, properties)
        verify(fade)
        return fade
    }

    function test_after_the_wait_data() {
        return [
            { tag: "a picture plays, nothing holds: away", playing: true, held: false, shown: false },
            { tag: "something holds them", playing: true, held: true, shown: true },
            { tag: "no picture plays", playing: false, held: false, shown: true },
        ]
    }

    function test_after_the_wait(data) {
        var fade = makeFade({ picturePlaying: data.playing, held: data.held })
        verify(fade.shown, "shown at first")
        wait(3 * testCase.idle)
        compare(fade.shown, data.shown)
    }

    function test_activity_brings_them_back_for_a_full_wait() {
        var fade = makeFade({ picturePlaying: true })
        tryCompare(fade, "shown", false, 5 * idle)
        fade.wake()
        verify(fade.shown)
        tryCompare(fade, "shown", false, 5 * idle)
    }

    function test_a_hold_that_ends_starts_the_wait_again() {
        var fade = makeFade({ picturePlaying: true, held: true })
        wait(3 * testCase.idle)
        fade.held = false
        verify(fade.shown, "not away at once when the hold ends")
        tryCompare(fade, "shown", false, 5 * testCase.idle)
    }

    // The window: the toolbar goes over a playing picture and comes back on a move of the mouse;
    // the statistics popup and a focused control keep it.
    function playingWindow() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        var win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        findChild(win, "controlsFade").idleMs = idle
        win.orvex_set_player("gst")
        win.orvex_show_status("")
        waitForRendering(win.contentItem)
        return win
    }

    function test_window_toolbar_away_and_back() {
        var win = playingWindow()
        var toolbar = findChild(win, "toolbar")
        tryCompare(toolbar, "visible", false, 10 * idle)
        findChild(win, "controlsFade").idleMs = 10000 // stays back while the test looks
        mouseMove(win.contentItem, 300, 200)
        mouseMove(win.contentItem, 310, 210)
        tryCompare(toolbar, "visible", true, 5 * idle)
        tryVerify(function() { return toolbar.opacity === 1 }, 5 * idle, "faded back in")
    }

    // The logo strip keeps its place above the picture in the window; in full screen the picture
    // takes the whole screen and the strip lies over it, going with the toolbar.
    function test_logo_strip_data() {
        return [
            { tag: "window", fullScreen: false, pictureTop: 90, stripAfterWait: true },
            { tag: "full screen", fullScreen: true, pictureTop: 0, stripAfterWait: false },
        ]
    }

    function test_logo_strip(data) {
        var win = playingWindow()
        win.orvex_set_logo("images/logo_kestrel.png")
        if (data.fullScreen)
            win.toggleFullScreen()
        tryCompare(findChild(win, "allVideoWrapper"), "y", data.pictureTop)
        tryCompare(findChild(win, "toolbar"), "visible", false, 10 * idle)
        compare(findChild(win, "logoArea").visible, data.stripAfterWait)
        if (data.fullScreen)
            win.leaveFullScreen()
    }

    function test_window_toolbar_held_data() {
        return [
            { tag: "statistics popup open", hold: function(win) { findChild(win, "statisticsPopup").open() } },
            { tag: "a toolbar control has the focus", hold: function(win) { findChild(win, "orvexExit").forceActiveFocus() } },
            { tag: "status line shown (no picture)", hold: function(win) { win.orvex_show_status("No signal from 239.1.1.1:5004") } },
            { tag: "a further control's menu is open", hold: function(win) {
                Qt.createQmlObject("import QtQuick 2.12; Item { property bool menuOpen: true }",
                                   findChild(win, "toolbarMiddle"))
            } },
        ]
    }

    function test_window_toolbar_held(data) {
        var win = playingWindow()
        data.hold(win)
        wait(4 * testCase.idle)
        verify(findChild(win, "toolbar").visible)
        verify(findChild(win, "controlsFade").shown)
    }
}
