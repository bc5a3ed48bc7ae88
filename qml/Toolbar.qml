import QtQuick 2.12
import QtQuick.Layouts 1.15

// The toolbar at the window's bottom: mute and volume at the left, the captions and Q&A buttons
// in the middle, the quit button at the right. The window sets the images of the current skin.
Item {
    id: toolbar
    property alias color: background.color
    property alias volume: orvexMute
    property alias captionsButton: orvexCC
    property alias questionsButton: orvexQA
    property alias audioLanguage: audioLanguageMenu
    property alias captionTracks: captionsMenu
    property real quitButtonWidth
    property url quitImage
    property url quitHighlightedImage

    height: 51
    objectName: "toolbar"
    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("Player controls")

    Rectangle {
        id: background
        anchors.fill: parent
    }

    RowLayout {
        id: toolRow
        height: 51
        width: parent.width
        spacing: 6

        VolumeControl {
            id: orvexMute
            objectName: "orvexMute"
            Layout.preferredWidth: toolRow.width / 3
            Layout.fillHeight: true
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                height: parent.height

                PanelButton {
                    id: orvexCC
                    objectName: "orvexCC"
                    height: parent.height
                    color: toolbar.color
                    hint: qsTr("Captions")
                }

                CaptionsMenu {
                    id: captionsMenu
                    objectName: "captionsMenu"
                    height: parent.height
                    color: toolbar.color
                }

                AudioLanguageMenu {
                    id: audioLanguageMenu
                    objectName: "audioLanguageMenu"
                    height: parent.height
                    color: toolbar.color
                }

                PanelButton {
                    id: orvexQA
                    objectName: "orvexQA"
                    height: parent.height
                    color: toolbar.color
                    hint: qsTr("Questions and answers")
                }
            }
        }

        Item {
            Layout.preferredWidth: toolRow.width / 3
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 6
            height: 51

            ToolbarButton {
                objectName: "orvexExit"
                imageObjectName: "orvexExitImage"
                hintObjectName: "orvexExitHint"
                anchors.right: parent.right
                height: parent.height
                width: toolbar.quitButtonWidth
                color: toolbar.color
                source: pointerOver ? toolbar.quitHighlightedImage : toolbar.quitImage
                hint: qsTr("Quit")
                // Quits once the click has been handled.
                onActivated: Qt.callLater(Qt.quit)
            }
        }
    }
}
