import QtQuick 2.12
import QtQuick.Controls 2.15
import "volumescale.js" as VolumeScale

// The mute button and the volume slider at the toolbar's left. Its state, "unmute" or "mute",
// picks the button's image; the window sets it, and the slider's value, as the volume changes.
Item {
    id: volumeControl
    property url mutedImage
    property url unmutedImage
    property url mutedHighlightedImage
    property url unmutedHighlightedImage
    property alias sliderShown: orvexVolumeSlider.visible
    property alias sliderWidth: orvexVolumeSlider.width
    property alias value: orvexVolumeSlider.value
    // The slider's colours: the part up to the thumb, the rest of the track, the thumb.
    property color accentColor: "#2d8cff"
    property color trackColor: "#8a8a8a"
    property color thumbColor: "white"
    readonly property bool muted: state === "mute"
    // A click on the mute button; the person's move of the slider, with its new value.
    signal muteClicked()
    signal moved(real value)
    signal wheelTurned(point angleDelta)

    state: "unmute"
    states: [
        State {
            name: "unmute"
            PropertyChanges {
                target: muteButton
                source: muteButton.pointerOver ? unmutedHighlightedImage : unmutedImage
            }
        },
        State {
            name: "mute"
            PropertyChanges {
                target: muteButton
                source: muteButton.pointerOver ? mutedHighlightedImage : mutedImage
            }
        }
    ]

    ToolbarButton {
        id: muteButton
        objectName: "orvexMuteButton"
        imageObjectName: "orvexMuteImage"
        hintObjectName: "orvexMuteHint"
        width: 51
        height: 51
        anchors.left: parent.left
        hint: volumeControl.muted ? qsTr("Unmute (M)") : qsTr("Mute (M)")
        Accessible.name: qsTr("Mute")
        Accessible.description: volumeControl.muted ? qsTr("The sound is off") : qsTr("The sound is on")
        Accessible.checkable: true
        Accessible.checked: volumeControl.muted
        onActivated: volumeControl.muteClicked()
    }

    Slider {
        id: orvexVolumeSlider
        objectName: "orvexVolumeSlider"
        anchors.left: muteButton.right
        anchors.leftMargin: 8
        height: parent.height
        from: VolumeScale.silent
        to: VolumeScale.full
        value: VolumeScale.usual
        stepSize: VolumeScale.step
        // Reached with Tab; a click or drag leaves the keyboard where it was.
        focusPolicy: Qt.TabFocus
        // Room for the thumb's hit target at both ends of the track.
        leftPadding: 20
        rightPadding: 20
        Accessible.name: qsTr("Volume")
        Accessible.description: qsTr("%1 of %2").arg(Math.round(value)).arg(to)
        onMoved: volumeControl.moved(value)

        // A track 4 px high, filled up to the thumb, and a round thumb of 18 px: both stand out
        // from the toolbar of every skin.
        background: Rectangle {
            objectName: "volumeTrack"
            x: orvexVolumeSlider.leftPadding
            y: orvexVolumeSlider.topPadding + (orvexVolumeSlider.availableHeight - height) / 2
            width: orvexVolumeSlider.availableWidth
            height: 4
            radius: 2
            color: volumeControl.trackColor

            Rectangle {
                objectName: "volumeFill"
                width: orvexVolumeSlider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: volumeControl.accentColor
            }
        }
        // The thumb's hit target is 40 by 40 around the dot, which grows under the pointer.
        handle: Item {
            objectName: "volumeThumbTarget"
            x: orvexVolumeSlider.leftPadding + orvexVolumeSlider.visualPosition * orvexVolumeSlider.availableWidth - width / 2
            y: orvexVolumeSlider.topPadding + (orvexVolumeSlider.availableHeight - height) / 2
            width: 40
            height: 40

            Rectangle {
                objectName: "volumeThumb"
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: volumeControl.thumbColor
                scale: orvexVolumeSlider.pressed ? 1.2 : orvexVolumeSlider.hovered ? 1.1 : 1
                Behavior on scale { NumberAnimation { duration: 100 } }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: volumeControl.wheelTurned(wheel.angleDelta)
        }

        FocusMark {}
    }
}
