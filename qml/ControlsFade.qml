import QtQuick 2.12

// Whether the window's controls show over the picture. While a picture plays and nothing holds
// them (an open popup, menu or panel, a focused control, the pointer over them), they go away
// idleMs after the user's hand last moved; wake() brings them back and starts the wait again.
QtObject {
    id: fade
    property bool picturePlaying: false
    property bool held: false
    property int idleMs: 3000
    // The wait ran out; shown stays true while something holds the controls.
    property bool idle: false
    readonly property bool shown: !idle || held || !picturePlaying

    function wake() {
        idle = false
        idleWait.restart()
    }

    // A hold that ends, and a picture that starts, give the full wait again.
    onHeldChanged: wake()
    onPicturePlayingChanged: wake()

    property Timer idleWait: Timer {
        interval: fade.idleMs
        running: true
        onTriggered: fade.idle = true
    }
}
