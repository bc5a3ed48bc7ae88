import QtQuick.Window 2.12
import QtQuick 2.0
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Window {
    visible: true
    title: qsTr("Orvex")
    width: 500
    height: 200
    x: 0
    y: 30

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            Layout.preferredHeight: parent.height / 2
            Layout.fillWidth: true
            color: "white"

            Control {
                anchors.fill: parent
                anchors.margins: 20
                padding: 10
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: qsTr("The Orvex Multicast App cannot run under remote sessions.")
                }
            }
        }
    }
}
