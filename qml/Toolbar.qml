import QtQuick 2.12
import QtQuick.Layouts 1.15

// The toolbar at the window's bottom: mute and volume at the left, the captions and Q&A buttons
// in the middle, the health mark and the quit button at the right. The window sets the images of
// the current skin. A further control is a component of its own (a ToolbarButton, which takes the
// row's height) placed in the middle row by one line; one with a menu says so by a property
// menuOpen, which keeps the controls over the picture while it is true.
//
// The bar is 64 px high, its controls 51 px (hit targets of 40 px and more) in its middle with
// 12 px around and between the groups; a soft shade above it parts it from the picture.
Item {
    id: toolbar
    property alias color: background.color
    property alias volume: orvexMute
    property alias captionsButton: orvexCC
    property alias questionsButton: orvexQA
    property alias audioLanguage: audioLanguageMenu
    property alias captionTracks: captionsMenu
    property real quitButtonWidth
    // The network-health mark's verdict (health.js).
    property var health
    // The skin's look (skins.js): the word on the quit button's plate, the slider's colours, the
    // top edge.
    property var look
    property url quitImage
    property url quitHighlightedImage
    // Over a playing picture the toolbar fades out while shownOver is false, and back in.
    property bool shownOver: true
    // A control's menu is open, or the picture is behind live: the toolbar stays.
    readonly property bool menuOpen: {
        if (timeShift.menuOpen)
            return true
        for (var i = 0; i < middleRow.children.length; ++i) {
            if (middleRow.children[i].menuOpen === true)
                return true
        }
        return false
    }

    // Height of the controls and the room around them.
    readonly property int controlHeight: 51
    readonly property int gap: 12

    height: 64
    objectName: "toolbar"
    opacity: shownOver ? 1 : 0
    // Visible at once when called back, so that the press that follows a move finds the toolbar.
    visible: shownOver || opacity > 0
    Behavior on opacity { NumberAnimation { duration: 250 } }
    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("Player controls")

    // Over the picture, above the bar: the picture darkens a little towards the controls.
    Rectangle {
        objectName: "toolbarShade"
        anchors.bottom: parent.top
        width: parent.width
        height: 24
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "#40000000" }
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
    }

    RowLayout {
        id: toolRow
        // On a whole pixel, where the buttons' images are sharp.
        y: Math.floor((parent.height - height) / 2)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: toolbar.gap
        anchors.rightMargin: toolbar.gap
        height: toolbar.controlHeight
        spacing: toolbar.gap

        VolumeControl {
            id: orvexMute
            objectName: "orvexMute"
            Layout.preferredWidth: Math.floor(toolRow.width / 3)
            Layout.fillHeight: true
            accentColor: toolbar.look.accent
            trackColor: toolbar.look.track
            thumbColor: toolbar.look.thumb
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Row {
                id: middleRow
                objectName: "toolbarMiddle"
                // Centred on a whole pixel, as every control here.
                x: Math.floor((parent.width - width) / 2)
                height: parent.height
                spacing: 8

                PanelButton { id: orvexCC; objectName: "orvexCC"; color: toolbar.color; hint: qsTr("Captions") }
                CaptionsMenu { id: captionsMenu; objectName: "captionsMenu"; color: toolbar.color; ink: toolbar.look.ink }
                AudioLanguageMenu { id: audioLanguageMenu; objectName: "audioLanguageMenu"; color: toolbar.color; ink: toolbar.look.ink }
                PanelButton { id: orvexQA; objectName: "orvexQA"; color: toolbar.color; hint: qsTr("Questions and answers") }
            }
        }

        Item {
            Layout.preferredWidth: Math.floor(toolRow.width / 3)
            Layout.alignment: Qt.AlignRight
            Layout.fillHeight: true

            // Pause, how far behind live, and LIVE: left of the health mark.
            TimeShiftControl {
                id: timeShift
                objectName: "timeShiftControl"
                ink: toolbar.look.ink
                anchors.right: healthMark.left
                anchors.rightMargin: 6
            }

            HealthMark {
                id: healthMark
                objectName: "healthMark"
                anchors.right: quitButton.left
                anchors.rightMargin: 8
                height: parent.height
                health: toolbar.health
            }

            QuitButton {
                id: quitButton
                objectName: "orvexExit"
                imageObjectName: "orvexExitImage"
                hintObjectName: "orvexExitHint"
                anchors.right: parent.right
                height: parent.height
                plateWidth: toolbar.quitButtonWidth
                label: toolbar.look.quitLabel
                color: toolbar.color
                source: pointerOver ? toolbar.quitHighlightedImage : toolbar.quitImage
            }
        }
    }

    // Over the buttons, whose images carry the toolbar's colour.
    Rectangle {
        objectName: "toolbarEdge"
        width: parent.width
        height: 3
        color: toolbar.look.edge
    }
}
