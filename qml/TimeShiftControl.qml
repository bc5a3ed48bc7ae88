import QtQuick 2.12

// The toolbar's pause and rewind: the play/pause button, how far the picture is behind live
// ("Behind live 02:15") and the LIVE button, which goes back to live. The program sets live,
// paused and behind (the text in the window's language); presses are announced as pauseToggled()
// and liveRequested(). While the picture is behind live the toolbar stays over it (menuOpen), so
// that the attendee always sees that they are not watching live.
Row {
    id: control
    property bool live: true
    property bool paused: false
    property string behind: ""
    // The skin's colour for words and marks on the toolbar.
    property color ink: "#e8e8e8"
    readonly property bool menuOpen: !live
    signal pauseToggled()
    signal liveRequested()

    height: parent ? parent.height : 51
    spacing: 4

    // Each button lies over what it shows, so that its focus mark stays its last child.
    Item {
        width: 51
        height: parent.height

        Text {
            anchors.centerIn: parent
            visible: control.paused
            text: "▶"
            color: control.ink
            font.pixelSize: 20
        }
        Row {
            anchors.centerIn: parent
            visible: !control.paused
            spacing: 5
            Repeater {
                model: 2
                Rectangle { width: 5; height: 18; color: control.ink }
            }
        }
        ToolbarButton {
            objectName: "orvexPause"
            anchors.fill: parent
            hint: control.paused ? qsTr("Play (Space)") : qsTr("Pause (Space)")
            hintObjectName: "orvexPauseHint"
            Accessible.name: control.paused ? qsTr("Play") : qsTr("Pause")
            onActivated: control.pauseToggled()
        }
    }

    Text {
        objectName: "behindLive"
        visible: !control.live
        anchors.verticalCenter: parent.verticalCenter
        text: control.behind
        color: control.ink
        font.pixelSize: 15
    }

    Item {
        width: liveRow.implicitWidth + 16
        height: parent.height

        Row {
            id: liveRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 9
                height: 9
                radius: 4.5
                color: control.live ? "#e53935" : "#707070"
            }
            Text {
                text: qsTr("LIVE")
                color: control.ink
                font.pixelSize: 15
                font.bold: true
            }
        }
        ToolbarButton {
            objectName: "orvexLive"
            anchors.fill: parent
            hint: qsTr("Back to live (End)")
            hintObjectName: "orvexLiveHint"
            Accessible.name: qsTr("LIVE")
            onActivated: control.liveRequested()
        }
    }
}
