import QtQuick 2.12
import QtQuick.Controls 2.15

// The tool tip of a toolbar button: what it does, shown while the pointer rests on it. Its text may
// carry outside words (the network's state), so it is drawn as plain words.
ToolTip {
    id: hint
    // The pointer is over the button and no button of the mouse is down.
    property bool pointerResting: false
    visible: pointerResting && text !== ""
    delay: 700
    timeout: 5000

    contentItem: Text {
        text: hint.text
        textFormat: Text.PlainText
        font: hint.font
        wrapMode: Text.Wrap
        color: hint.palette.toolTipText
    }
}
