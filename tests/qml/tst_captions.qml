import QtQuick 2.12
import QtTest 1.2

// Closed captions of the stream over the picture: what the captions button does with and without
// a captions page, the launch key cc, and a stream that loses its captions.
TestCase {
    id: testCase
    name: "StreamCaptions"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        win.orvex_set_player("gst")
        waitForRendering(win.contentItem)
    }

    function button() { return findChild(win, "orvexCC") }
    function overlay() { return findChild(win, "captionOverlay") }
    function panel() { return findChild(win, "ccContainer") }

    function test_no_button_without_captions() {
        win.orvex_show_captions(false, "")
        verify(!button().visible)
    }

    function test_button_switches_captions_data() {
        return [
            { tag: "off by default", cc: undefined, shownAtStart: false },
            { tag: "cc=on", cc: "on", shownAtStart: true },
            { tag: "cc with another value", cc: "yes", shownAtStart: false },
        ]
    }

    function test_button_switches_captions(data) {
        if (data.cc !== undefined)
            win.orvex_set_cc(data.cc)
        win.orvex_show_captions(true, "Hello world")
        verify(button().visible)
        compare(findChild(win, "captionText").text, "Hello world")
        compare(overlay().visible, data.shownAtStart)
        mouseClick(button())
        compare(overlay().visible, !data.shownAtStart)
        compare(panel().state, "close", "the captions panel stays shut")
        mouseClick(button())
        compare(overlay().visible, data.shownAtStart)
    }

    function test_empty_caption_shows_nothing() {
        win.orvex_set_cc("on")
        win.orvex_show_captions(true, "")
        verify(button().visible)
        verify(!overlay().visible)
    }

    // A captions page keeps the button for its panel, whatever the stream carries.
    function test_captions_page_wins() {
        win.orvex_set_ccUrl("about:blank", false)
        win.orvex_show_captions(true, "Hello world")
        mouseClick(button())
        compare(panel().state, "open")
        verify(!overlay().visible)
        win.orvex_show_captions(false, "")
        verify(button().visible)
    }

    // The next stream carries none: the button goes, and so does the text.
    function test_stream_without_captions_follows() {
        win.orvex_set_cc("on")
        win.orvex_show_captions(true, "Hello world")
        win.orvex_show_captions(false, "")
        verify(!button().visible)
        verify(!overlay().visible)
    }

    // The captions grow with the video area, so that they still read in full screen.
    function test_size_follows_the_picture() {
        win.orvex_set_cc("on")
        win.orvex_show_captions(true, "Hello world")
        var small = findChild(win, "captionText").font.pixelSize
        win.height = win.height * 2
        waitForRendering(win.contentItem)
        verify(findChild(win, "captionText").font.pixelSize > small)
    }
}
