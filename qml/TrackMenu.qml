import QtQuick 2.12
import QtQuick.Controls 2.15

// A toolbar button that opens a menu of the stream's tracks, the one in use checked: shown while
// there are two or more. A pick is announced as chosen(position); cycle() announces the next.
ToolbarButton {
    id: trackMenu
    // The tracks' names as the menu lists them; current: the position of the one in use.
    property var names: []
    property int current: -1
    // What the button shows: a short name of the track in use, in the skin's ink.
    property alias label: labelText.text
    property alias ink: labelText.color
    signal chosen(int position)
    // The menu is open: the toolbar stays while it is.
    readonly property bool menuOpen: tracks.opened

    function cycle() {
        if (names.length >= 2)
            chosen((current + 1) % names.length)
    }

    width: 51
    visible: names.length >= 2
    Accessible.role: Accessible.ButtonMenu
    Accessible.description: current >= 0 ? names[current] : ""
    onActivated: tracks.opened ? tracks.close() : tracks.popup(0, -tracks.implicitHeight)

    // Under the pointer, a plate as the image buttons raise.
    Rectangle {
        objectName: trackMenu.objectName + "Plate"
        anchors.fill: parent
        anchors.margins: 4
        radius: 10
        color: labelText.color
        opacity: trackMenu.pointerOver || tracks.opened ? 0.14 : 0
    }

    Text {
        id: labelText
        objectName: trackMenu.objectName + "Label"
        anchors.centerIn: parent
        color: "#e8e8e8"
        font.pixelSize: 18
        font.bold: true
    }

    Menu {
        id: tracks
        objectName: trackMenu.objectName + "Tracks"
        Instantiator {
            model: trackMenu.names
            delegate: MenuItem {
                text: modelData
                checkable: true
                checked: index === trackMenu.current
                onTriggered: trackMenu.chosen(index)
            }
            onObjectAdded: tracks.insertItem(index, object)
            onObjectRemoved: tracks.removeItem(object)
        }
    }
}
