import QtQuick 2.12
import QtQuick.Controls 2.15

// The tool tip of a toolbar button: what it does, shown while the pointer rests on it.
ToolTip {
    // The pointer is over the button and no button of the mouse is down.
    property bool pointerResting: false
    visible: pointerResting && text !== ""
    delay: 700
    timeout: 5000
}
