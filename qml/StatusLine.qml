import QtQuick 2.12

// The line over the video area that says what the viewer is doing while no picture shows, such as
// "Connecting to 239.1.1.1:5004…". White on a dark box, so it reads on every skin and over any
// picture; a long text wraps in a narrow window. Hidden while its text is empty. A screen reader
// hears every new text: the line is an alert whose name is its text.
Rectangle {
    id: statusLine
    property alias text: statusText.text
    property int padding: 12

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    visible: text !== ""
    anchors.centerIn: parent
    width: Math.min(parent.width - 2 * padding, singleLine.advanceWidth + 2 * padding)
    height: statusText.implicitHeight + 2 * padding
    radius: 6
    color: "#d9000000"

    TextMetrics {
        id: singleLine
        font: statusText.font
        text: statusText.text
    }

    Text {
        id: statusText
        objectName: "statusText"
        // The stream's and the servers' words, shown as words: never markup, never a picture.
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 2 * statusLine.padding
        color: "white"
        font.pixelSize: 18
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Accessible.ignored: true
    }
}
