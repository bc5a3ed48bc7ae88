import QtQuick 2.12
import QtQuick.Controls 2.15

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
    property alias status: statusLine.text
    // The area's own toggle of the statistics popup (see the window's togglePopup).
    property int popupToggle: 1
    // A click on GStreamer's picture.
    signal clicked()

    color: "black"

    Control {
        id: nativeVideoContainer
        objectName: "nativeVideoContainer"
        anchors.fill: parent
        visible: videoArea.player === "native"

        contentItem: Rectangle {
            color: "black"

            Loader {
                id: nativePlayerPage
                anchors.fill: parent
                active: videoArea.nativePlayerWanted
                source: "NativePlayer.qml"
            }

            // Alternates play and stop, starting with play.
            MouseArea {
                property int playToggle: 0
                anchors.fill: parent
                onClicked: {
                    videoArea.forceActiveFocus()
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
        visible: videoArea.player === "gst"

        contentItem: Rectangle {
            color: "black"

            VideoWindow {}
        }

        // Above the content: GStreamer's video item takes mouse presses for itself and would
        // otherwise keep every click from reaching this area.
        MouseArea {
            objectName: "videoClickArea"
            anchors.fill: parent
            z: 1
            onClicked: {
                videoArea.forceActiveFocus()
                videoArea.clicked()
            }
        }
    }

    StatusLine {
        id: statusLine
        objectName: "statusLine"
    }
}
