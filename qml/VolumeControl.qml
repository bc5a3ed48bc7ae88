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
                target: orvexMuteImage
                source: muteClickArea.containsMouse ? unmutedHighlightedImage : unmutedImage
            }
        },
        State {
            name: "mute"
            PropertyChanges {
                target: orvexMuteImage
                source: muteClickArea.containsMouse ? mutedHighlightedImage : mutedImage
            }
        }
    ]

    Image {
        id: orvexMuteImage
        objectName: "orvexMuteImage"
        width: 51
        height: 51
        anchors.left: parent.left

        MouseArea {
            id: muteClickArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: volumeControl.muteClicked()
        }

        ButtonHint {
            objectName: "orvexMuteHint"
            text: volumeControl.muted ? qsTr("Unmute (M)") : qsTr("Mute (M)")
            pointerResting: muteClickArea.containsMouse && !muteClickArea.pressed
        }
    }

    Slider {
        id: orvexVolumeSlider
        objectName: "orvexVolumeSlider"
        anchors.left: orvexMuteImage.right
        height: parent.height
        from: VolumeScale.silent
        to: VolumeScale.full
        value: VolumeScale.usual
        stepSize: VolumeScale.step
        onMoved: volumeControl.moved(value)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: volumeControl.wheelTurned(wheel.angleDelta)
        }
    }
}
