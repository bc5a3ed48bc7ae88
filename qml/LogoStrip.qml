import QtQuick 2.12

// The strip above the video area with the customer's logo at its left. Height 0 and hidden until
// the program gives a logo; then hidden only while it lies over the picture in full screen and the
// controls are away (shownOver false), fading out and back in.
Rectangle {
    id: strip
    property alias logo: logoImage.source
    property bool hasLogo: false
    property bool shownOver: true
    // The strip's own toggle of the statistics popup (StatisticsPopup.toggleFrom).
    property int popupToggle: 1
    signal clicked()

    height: hasLogo ? 90 : 0
    opacity: shownOver ? 1 : 0
    visible: hasLogo && (shownOver || opacity > 0)
    Behavior on opacity { NumberAnimation { duration: 250 } }
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Logo")

    function show(address) {
        hasLogo = true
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
