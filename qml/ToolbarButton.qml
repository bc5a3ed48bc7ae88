import QtQuick 2.12

// A toolbar button: an image that answers the mouse, the keyboard (reached with Tab, pressed with
// Space or Enter) and a screen reader alike; its tool tip says what it does.
Rectangle {
    id: button
    property alias source: picture.source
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

    // Asked for at the size shown, the skin's image is painted for the screen's scale: sharp at
    // every scale.
    Image {
        id: picture
        anchors.fill: parent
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
