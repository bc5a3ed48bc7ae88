import QtQuick 2.12

// The quit button at the toolbar's right. A skin whose plate carries a label ("End", "Leave") has
// the window write it in the user's language, and the button grows to hold a longer word; a round
// plate carries the handset only. What it shows is what a screen reader says.
ToolbarButton {
    id: quit
    // The skin's label (empty for a round plate) and the plate's width before any label.
    property string label: ""
    property real plateWidth: 51
    // Where the plate's free part begins: after the handset on a wide plate.
    readonly property real labelLeft: plateWidth > 75 ? 40 : 6

    // Whole pixels: the button stands at the toolbar's right, its image sharp.
    width: label === "" ? plateWidth : Math.max(plateWidth, Math.ceil(labelLeft + labelText.implicitWidth + 10))
    hint: label !== "" ? label : qsTr("Leave")
    // Quits once the click has been handled.
    onActivated: Qt.callLater(Qt.quit)

    Text {
        id: labelText
        objectName: "orvexExitLabel"
        parent: quit.face // under the focus mark
        visible: quit.label !== ""
        text: quit.label
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: quit.labelLeft
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: quit.pointerOver ? -1 : 0
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.pixelSize: 14
        font.bold: true
        Accessible.ignored: true
    }
}
