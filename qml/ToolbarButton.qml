import QtQuick 2.12

// A toolbar button: an image that answers the mouse, the keyboard (reached with Tab, pressed with
// Space or Enter) and a screen reader alike; its tool tip says what it does.
Rectangle {
    id: button
    // The skin's image (images/<prefix>_<state>.png). The button shows its scalable twin of the same
    // drawing, <prefix>_<state>.svg, drawn at the size shown on the screen: sharp at every scale.
    property url source
    property alias imageObjectName: picture.objectName
    // What the button does: its tool tip and the name a screen reader says.
    property alias hint: hintTip.text
    property alias hintObjectName: hintTip.objectName
    readonly property alias pointerOver: pointer.containsMouse
    // The button's image, for what a button draws over it.
    readonly property alias face: picture
    signal activated()

    color: "transparent"
    width: 51
    height: parent ? parent.height : 51
    activeFocusOnTab: true
    Keys.onSpacePressed: activated()
    Keys.onReturnPressed: activated()
    Keys.onEnterPressed: activated()
    Accessible.role: Accessible.Button
    Accessible.name: hint
    Accessible.focusable: true
    Accessible.onPressAction: activated()

    Image {
        id: picture
        anchors.fill: parent
        source: String(button.source).replace(/\.png$/, ".svg")
        sourceSize: Qt.size(width, height)
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.activated()
    }

    ButtonHint {
        id: hintTip
        pointerResting: pointer.containsMouse && !pointer.pressed
    }

    FocusMark {}
}
