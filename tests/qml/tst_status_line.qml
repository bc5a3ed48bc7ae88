import QtQuick 2.12
import QtTest 1.2

// The status line over the video area of the main window, set through orvex_show_status.
TestCase {
    id: testCase
    name: "StatusLine"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        waitForRendering(win.contentItem)
    }

    function statusLine() {
        var found = findChild(win, "statusLine")
        verify(found, "no status line")
        return found
    }

    function test_hidden_at_start() {
        verify(!statusLine().visible)
    }

    function test_text_then_hidden_data() {
        return [
            { tag: "connecting", text: "Connecting to 239.1.1.1:5004\u2026" },
            { tag: "failover", text: "No signal from 239.1.1.1:5004 \u2014 trying 239.1.1.2:5004 (2 of 3)" },
            { tag: "error", text: "Cannot receive 239.1.1.1:5004: could not add membership: Error joining multicast group: No such device" },
            { tag: "no stream", text: "This link names no stream" },
        ]
    }

    function test_text_then_hidden(data) {
        win.orvex_show_status(data.text)
        compare(findChild(win, "statusText").text, data.text)
        verify(statusLine().visible)
        win.orvex_show_status("")
        verify(!statusLine().visible)
    }

    // At the narrowest window the text wraps inside the video area instead of running past it.
    function test_fits_a_narrow_window() {
        win.width = 460
        win.orvex_show_status("No signal from 239.101.201.1:50004 \u2014 trying 239.101.201.2:50004 (2 of 3)")
        waitForRendering(win.contentItem)
        var line = statusLine()
        var area = line.parent
        verify(line.width <= area.width, line.width + " > " + area.width)
        verify(line.x >= 0)
        var text = findChild(win, "statusText")
        verify(text.lineCount > 1, "the text wraps")
        verify(line.height >= text.contentHeight)
    }

    // With the native player the line shows that player's own error, not the stream's status.
    function test_native_player_error() {
        win.orvex_show_status("This link names no stream")
        win.orvex_set_native_player_source("file:///nonexistent/private/clip.mp4?token=SECRET")
        tryVerify(function() { return win.nativePlayerStatus !== "" }, 5000)
        var text = findChild(win, "statusText").text
        verify(text.indexOf("cannot play file:///\u2026/clip.mp4: ") === 0, text)
        verify(text.indexOf("SECRET") < 0 && text.indexOf("private") < 0, text)
    }
}
