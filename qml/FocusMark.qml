import QtQuick 2.12

// The ring that shows which control has the keyboard's focus: blue with a white inner line, so it
// stands out on the dark and the light skins alike. Put it last in the control, so it lies on top.
Rectangle {
    objectName: "focusMark"
    anchors.fill: parent
    visible: parent.activeFocus
    color: "transparent"
    border.width: 3
    border.color: "#1a73e8"
    radius: 3

    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        color: "transparent"
        border.width: 1
        border.color: "white"
        radius: 2
    }
}
