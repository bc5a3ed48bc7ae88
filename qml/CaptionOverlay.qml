import QtQuick 2.12

// Closed captions of the stream, drawn over the bottom of the picture: white on a dark box, as a
// television shows them, in a size that follows the video area's height so that they stay
// readable in full screen. It has the states of a panel ("open" shows the captions, "close" hides
// them), so that the captions button can switch it like the captions panel.
Rectangle {
    id: captionOverlay
    property alias text: captionText.text
    // The height of the controls over the picture's bottom.
    property real controlsInset: 0
    readonly property int padding: Math.round(captionText.font.pixelSize / 3)

    state: "close"
    states: [
        State { name: "open" },
        State { name: "close" }
    ]
    visible: state === "open" && text !== ""
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: Math.round(parent.height / 20) + controlsInset
    width: Math.min(parent.width * 0.9, captionText.implicitWidth + 2 * padding)
    height: captionText.paintedHeight + 2 * padding
    color: "#cc000000"

    Text {
        id: captionText
        objectName: "captionText"
        // The caption author's words, shown as words: never markup, never a picture.
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 2 * captionOverlay.padding
        color: "white"
        font.family: "DejaVu Sans"
        font.pixelSize: Math.max(14, Math.round(captionOverlay.parent.height / 20))
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
