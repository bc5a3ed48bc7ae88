import QtQuick 2.12
import "health.js" as Health

// The network's health on the toolbar: a green, amber or red light whose tool tip, and the name a
// screen reader says, tell why.
Item {
    id: mark
    // { level, reason } (health.js).
    property var health: ({ level: Health.good, reason: "" })
    readonly property color colour: Health.colours[health.level]

    // The light's hit target for its tool tip: 44 by the toolbar's height.
    width: 44
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Network: %1").arg(health.reason)

    Rectangle {
        objectName: "healthLight"
        anchors.centerIn: parent
        width: 16
        height: 16
        radius: 8
        color: mark.colour
        border.width: 2
        border.color: Qt.lighter(mark.colour, 1.4)
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
    }

    ButtonHint {
        objectName: "healthHint"
        text: qsTr("Network: %1").arg(mark.health.reason)
        pointerResting: pointer.containsMouse
    }
}
