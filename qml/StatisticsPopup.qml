import QtQuick 2.12
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import "health.js" as Health

// The statistics card over the picture: the stream's health first, a graph of the last minute's
// bitrate and loss, one row per figure the stream reports, the version and build last. A dialog
// named "Statistics" whose rows a screen reader reads as "label: value".
Dialog {
    id: popup
    property string versionText
    property string shaText
    // {label, value} per figure (see statistics.js).
    property var rows: []
    // The last minute's samples (streamhistory.js) and the health mark's verdict (health.js).
    property var history: []
    property var health: ({ level: Health.good, reason: "" })

    // "Copy diagnostics": the program puts its report on the clipboard.
    signal copyDiagnostics()

    // A click on the logo strip or the video area, each with its own toggle (popupToggle), starting
    // at 1 so that the first click only arms it. Closing the card otherwise leaves the toggles alone.
    function toggleFrom(area) {
        if (area.popupToggle === 0) {
            open()
            area.popupToggle = 1
        } else {
            close()
            area.popupToggle = 0
        }
    }

    title: qsTr("Statistics")
    header: null
    x: 100
    y: 100
    width: 380
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    padding: 14

    background: Rectangle {
        radius: 12
        color: "#f0202124"
        border.color: "#40ffffff"
    }

    // A text of the card: light on its dark glass, wrapping rather than cut or shrunk.
    component CardText: Text {
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    // Label and value of one row, read together.
    component StatsRow: RowLayout {
        property string label
        property string value
        property alias valueObjectName: valueText.objectName
        width: parent.width
        spacing: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value
        CardText { text: parent.label; color: "#c4c7c5"; Layout.preferredWidth: 130; Layout.alignment: Qt.AlignTop }
        CardText { id: valueText; text: parent.value; Layout.fillWidth: true }
    }

    contentItem: Column {
        spacing: 10

        RowLayout {
            width: parent.width
            spacing: 8
            Button {
                objectName: "copyDiagnosticsButton"
                text: qsTr("Copy diagnostics")
                font.pixelSize: 13
                Layout.minimumHeight: 32
                Accessible.name: text
                onClicked: popup.copyDiagnostics()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "statisticsClose"
                text: qsTr("Close")
                font.pixelSize: 13
                Layout.minimumHeight: 32
                Accessible.name: text
                onClicked: popup.close()
            }
        }

        RowLayout {
            objectName: "healthRow"
            width: parent.width
            spacing: 10
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Network: %1").arg(popup.health.reason)
            Rectangle {
                width: 14
                height: 14
                radius: 7
                color: Health.colours[popup.health.level]
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
            }
            CardText { text: popup.health.reason; font.pixelSize: 15; font.bold: true; Layout.fillWidth: true }
        }

        HistoryGraph {
            width: parent.width
            height: 64
            samples: popup.history
        }

        Repeater {
            model: popup.rows
            StatsRow {
                label: modelData.label
                value: modelData.value
                valueObjectName: "stat " + modelData.label
            }
        }

        Rectangle { width: parent.width; height: 1; color: "#40ffffff" }
        StatsRow { label: qsTr("Version"); value: popup.versionText; valueObjectName: "versionValue" }
        StatsRow { label: qsTr("Build"); value: popup.shaText; valueObjectName: "shaValue" }
    }
}
