import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

// Full screen by key and double click; the keys a web page keeps.
MainWindowCase {
    name: "WindowKeys"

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
}
