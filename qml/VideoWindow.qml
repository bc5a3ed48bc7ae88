import QtQuick 2.0
import QtQuick.Layouts 1.12
import VideoElement 1.0

// Hosts the video element that the pipeline manager finds by its object name "videoel".
Item {
    anchors.fill: parent
    objectName: "videowrapper"

    GridLayout {
        rows: 1
        columns: rows
        anchors.fill: parent

        VideoElement {
            id: videoElement
            objectName: "videoel"
            Layout.fillHeight: true
            Layout.fillWidth: true
        }
    }
}
