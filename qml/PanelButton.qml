import QtQuick 2.12

// A toolbar button that opens and closes a sliding panel. Its image changes on a click and when
// the pointer enters or leaves; a panel opened by the program leaves the image as it is.
ToolbarButton {
    id: panelButton
    property Item panel
    property url plainImage
    property url activeImage
    property url highlightedImage
    property url activeHighlightedImage
    property bool lit: false
    property bool hovered: false
    readonly property bool panelOpen: panel.state === "open"
    signal clicked()

    width: 51
    visible: false
    hintObjectName: objectName + "Hint"
    source: lit ? (hovered ? activeHighlightedImage : activeImage) : (hovered ? highlightedImage : plainImage)
    Accessible.checkable: true
    Accessible.checked: panelOpen

    onActivated: {
        clicked()
        panel.state = panelOpen ? "close" : "open"
        lit = panelOpen
        hovered = false
    }
    onPointerOverChanged: {
        lit = panelOpen
        hovered = pointerOver
    }
}
