import QtQuick 2.12
import QtQuick.Window 2.12

// Full screen and back for the window, which returns to being windowed or maximised as it was.
QtObject {
    property Window window
    // What full screen returns to: windowed or maximised.
    property int visibilityBefore: Window.Windowed

    function toggle() {
        if (window.visibility === Window.FullScreen) {
            leave()
            return
        }
        console.log("Entering full screen")
        visibilityBefore = window.visibility === Window.Maximized ? Window.Maximized : Window.Windowed
        window.visibility = Window.FullScreen
    }

    function leave() {
        if (window.visibility !== Window.FullScreen)
            return
        console.log("Leaving full screen")
        window.visibility = visibilityBefore
    }
}
