import QtQuick 2.12
import QtQuick.Controls 2.15
import QtQuick.Window 2.12
import OrvexText 1.0

// The video area: GStreamer's picture or the window's own media player, whichever the program
// picks (neither at start), with the status line over it. Black behind the picture on every skin,
// so that the bars around a picture of another shape look like part of the video.
Rectangle {
    id: videoArea
    // "native" or "gst"; empty until the program picks a player.
    property string player: ""
    // The native player (NativePlayer.qml) once nativePlayerWanted has made it.
    property bool nativePlayerWanted: false
    readonly property QtObject nativePlayer: nativePlayerPage.item ? nativePlayerPage.item.player : null
    readonly property string nativePlayerFailure: nativePlayerPage.item ? nativePlayerPage.item.failure : ""
    // What the native player takes whenever it plays: volume 0..1 and mute.
    property real nativeVolume: 1
    property bool nativeMuted: false
    // The unicast stream that the native player plays while multicast is away; empty for none.
    property string unicastSource: ""
    property alias status: statusLine.text
    // The height of the controls over the picture's bottom, which the captions stay above.
    property real controlsInset: 0
    // Closed captions of GStreamer's stream, over its picture.
    readonly property Item captionOverlay: captionOverlay
    // The area's own toggle of the statistics popup (StatisticsPopup.toggleFrom).
    property int popupToggle: 1
    // A click on GStreamer's picture; a double click on either player's; the mouse wheel over the
    // area (angleDelta as in WheelEvent).
    signal clicked()
    signal doubleClicked()
    signal wheelTurned(point angleDelta)
    // The unicast stream shows its picture, or cannot be played (reason in the player's words).
    signal unicastPlaying()
    signal unicastFailed(string reason)

    // A click on the picture takes the keyboard from a control or a web page and gives it to the
    // window itself: the picture is no focus stop, so no focus ring is missing on it, and the
    // window's keys work as everywhere outside a page.
    function leaveFocus() {
        for (var item = Window.activeFocusItem; item && item !== Window.contentItem; item = item.parent)
            item.focus = false
    }

    color: "black"
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Video")
    Accessible.description: qsTr("Double-click for full screen")

    // A click does its work once no second click can follow, so that a double click does nothing
    // but its own work. A click in the wait ends it: a quick second click that the platform does
    // not count as a double click does its work too.
    Timer {
        id: clickWait
        property var work: null
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: work()
    }

    function afterClickWait(work) {
        if (clickWait.running) {
            clickWait.stop()
            clickWait.work()
        }
        clickWait.work = work
        clickWait.start()
    }

    function doubleClick() {
        clickWait.stop()
        videoArea.doubleClicked()
    }

    // Plays source in the native player, made on first use; an empty source stops it.
    function playNatively(source) {
        if (source !== "")
            nativePlayerWanted = true
        if (nativePlayer)
            nativePlayer.source = source
    }

    // The unicast stream from now on; empty: none, and the native player stops.
    function playUnicast(source) {
        if (source === unicastSource)
            return
        console.log("Unicast stream:", source === "" ? "none" : DisplayUrl.shown(source))
        unicastSource = source
        playNatively(source)
    }

    Control {
        id: nativeVideoContainer
        objectName: "nativeVideoContainer"
        anchors.fill: parent
        Accessible.ignored: true // a container: screen readers meet the area itself, "Video"
        visible: videoArea.player === "native"

        contentItem: Rectangle {
            color: "black"

            Loader {
                id: nativePlayerPage
                anchors.fill: parent
                active: videoArea.nativePlayerWanted
                source: "NativePlayer.qml"
                onLoaded: {
                    item.player.volume = Qt.binding(function() { return videoArea.nativeVolume })
                    item.player.muted = Qt.binding(function() { return videoArea.nativeMuted })
                }
            }

            Connections {
                target: nativePlayerPage.item
                enabled: videoArea.unicastSource !== ""
                function onShowing() { videoArea.unicastPlaying() }
                function onFailed(reason) { videoArea.unicastFailed(reason) }
            }

            // Alternates play and stop, starting with play; for the unicast stream, like a click on
            // GStreamer's picture.
            MouseArea {
                id: playClickArea
                property int playToggle: 0
                anchors.fill: parent
                onClicked: {
                    leaveFocus()
                    afterClickWait(videoArea.unicastSource !== "" ? videoArea.clicked : playOrStop)
                }
                onDoubleClicked: doubleClick()

                function playOrStop() {
                    console.log("Got click in video area")
                    if (playToggle === 0) {
                        if (videoArea.nativePlayer)
                            videoArea.nativePlayer.play()
                        console.log("Set to Play")
                        playToggle = 1
                    } else {
                        if (videoArea.nativePlayer)
                            videoArea.nativePlayer.stop()
                        console.log("Set to Stop")
                        playToggle = 0
                    }
                }
            }
        }
    }

    Control {
        id: gstVideoContainer
        objectName: "gstVideoContainer"
        anchors.fill: parent
        Accessible.ignored: true // a container: screen readers meet the area itself, "Video"
        visible: videoArea.player === "gst"

        contentItem: Item {
            VideoWindow {}

            CaptionOverlay {
                id: captionOverlay
                objectName: "captionOverlay"
                controlsInset: videoArea.controlsInset
            }
        }

        // Above the content: GStreamer's video item takes mouse presses for itself and would
        // otherwise keep every click from reaching this area.
        MouseArea {
            objectName: "videoClickArea"
            anchors.fill: parent
            z: 1
            onClicked: {
                leaveFocus()
                afterClickWait(videoArea.clicked)
            }
            onDoubleClicked: doubleClick()
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: videoArea.wheelTurned(wheel.angleDelta)
    }

    StatusLine {
        id: statusLine
        objectName: "statusLine"
    }
}
