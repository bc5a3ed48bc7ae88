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
        height: parent.height
        from: VolumeScale.silent
        to: VolumeScale.full
        value: VolumeScale.usual
        stepSize: VolumeScale.step
        // Reached with Tab; a click or drag leaves the keyboard where it was.
        focusPolicy: Qt.TabFocus
        Accessible.name: qsTr("Volume")
        Accessible.description: qsTr("%1 of %2").arg(Math.round(value)).arg(to)
        onMoved: volumeControl.moved(value)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: volumeControl.wheelTurned(wheel.angleDelta)
        }

        FocusMark {}
    }
}
