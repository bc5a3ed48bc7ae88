import QtQuick 2.12

// A toolbar button that opens and closes a sliding panel. Its image changes on a click and when
// the pointer enters or leaves; a panel opened by the program leaves the image as it is.
Rectangle {
    id: panelButton
    property Item panel
    property url plainImage
    property url activeImage
    property url highlightedImage
    property url activeHighlightedImage
    property bool lit: false
    property bool hovered: false
    // What the button does, in its tool tip.
    property string hint
    signal clicked()

    width: 51
    visible: false

    Image {
        anchors.fill: parent
        source: panelButton.lit ? (panelButton.hovered ? panelButton.activeHighlightedImage : panelButton.activeImage)
                                : (panelButton.hovered ? panelButton.highlightedImage : panelButton.plainImage)
    }

    ButtonHint {
        objectName: panelButton.objectName + "Hint"
        text: panelButton.hint
        pointerResting: pointer.containsMouse && !pointer.pressed
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            panelButton.clicked()
            panelButton.panel.state = panelButton.panel.state === "open" ? "close" : "open"
            panelButton.lit = panelButton.panel.state === "open"
            panelButton.hovered = false
        }
        onEntered: {
            panelButton.lit = panelButton.panel.state === "open"
            panelButton.hovered = true
        }
        onExited: {
            panelButton.lit = panelButton.panel.state === "open"
            panelButton.hovered = false
        }
    }
}
