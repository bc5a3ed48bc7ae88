import QtQuick 2.12

// The strip above the video area with the customer's logo at its left. Height 0 and hidden until
// the program gives a logo; never hidden again.
Rectangle {
    id: strip
    property alias logo: logoImage.source
    // The strip's own toggle of the statistics popup (see the window's togglePopup).
    property int popupToggle: 1
    signal clicked()

    height: 0
    visible: false
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Logo")

    function show(address) {
        height = 90
        visible = true
        logo = address
    }

    Image {
        id: logoImage
        objectName: "logoImage"
        width: 150
        height: parent.height
        anchors.left: parent.left
        fillMode: Image.PreserveAspectFit
    }

    MouseArea {
        objectName: "logoClickArea"
        anchors.fill: parent
        onClicked: strip.clicked()
    }
}
