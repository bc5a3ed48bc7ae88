import QtQuick 2.12
import QtQuick.Controls 2.15

// The statistics popup: Version and SHA, then one row per figure the stream reports.
Popup {
    id: popup
    property string versionText
    property string shaText
    // {label, value} per row below Version and SHA (see statistics.js).
    property var rows: []

    // "Copy diagnostics": the program puts its report on the clipboard.
    signal copyDiagnostics()

    x: 100
    y: 100
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    padding: 10

    // One cell. A text wider than its cell, such as a long endpoint, is drawn smaller rather than
    // cut off; only below the smallest size is it elided.
    component StatsCell: Rectangle {
        property alias text: cellText.text
        height: 20
        color: "white"

        Text {
            id: cellText
            // Endpoints, decoders and the sender's address come from outside: plain words.
            textFormat: Text.PlainText
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 6
            elide: Text.ElideRight
        }
    }

    // Label and value of one row.
    component StatsRow: Row {
        property alias label: labelCell.text
        property alias value: valueCell.text
        property alias valueObjectName: valueCell.objectName
        spacing: 10
        StatsCell { id: labelCell; width: 110 }
        StatsCell { id: valueCell; width: 180 }
    }

    Column {
        spacing: 10

        Row {
            spacing: 10
            Button {
                objectName: "copyDiagnosticsButton"
                width: 110
                height: 20
                text: qsTr("Copy diagnostics")
                font.pixelSize: 11
                onClicked: popup.copyDiagnostics()
            }
            Rectangle {
                width: 180
                height: 20
                color: "white"

                Button {
                    objectName: "statisticsClose"
                    anchors.fill: parent
                    height: 20
                    text: qsTr("Close")
                    Accessible.name: text
                    onClicked: popup.close()
                }
            }
        }

        StatsRow { label: qsTr("Version"); value: popup.versionText; valueObjectName: "versionValue" }
        StatsRow { label: "SHA"; value: popup.shaText; valueObjectName: "shaValue" }

        Repeater {
            model: popup.rows
            StatsRow {
                label: modelData.label
                value: modelData.value
                valueObjectName: "stat " + modelData.label
            }
        }
    }
}
