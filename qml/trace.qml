import QtQuick.Window 2.12
import QtQuick 2.0
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

Window {
    visible: true
    title: qsTr("Orvex")
    width: 400
    height: 200
    x: 0
    y: 30

    // Called for every datagram of the traced group.
    function orvex_set_packet(txt) {
        console.log("Packet received", txt)
        packetCount.text = txt
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Rectangle {
            Layout.preferredHeight: parent.height / 2
            Layout.fillWidth: true
            color: "grey"

            Control {
                anchors.fill: parent
                anchors.margins: 20
                padding: 10
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: qsTr("Packet Tracer Mode")
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Control {
                anchors.fill: parent
                anchors.margins: 20
                padding: 10
                contentItem: Text {
                    id: packetCount
                    objectName: "packetCount"
                    textFormat: Text.PlainText
                    text: qsTr("<Waiting for packets>")
                }
            }
        }
    }
}
