import QtQuick 2.5
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.12

// The viewer's main window. The program sets its values only through the orvex_ functions
// below; the window answers with the signals mute() and unmute() and the console line
// "setVolume(<value>)", which the message handler turns into a volume change.
Window {
    id: mainWindow
    objectName: "orvexRoot"
    title: qsTr("Orvex")
    visible: true
    width: windowWidth
    height: windowHeight
    x: 0
    y: 30
    color: zoom_black

    signal mute()
    signal unmute()

    property string zoom_black: "#212121"
    property string microsoft_black: "#1d1d1d"
    property string webex_white: "#E9E9E9"
    property string pure_white: "#ffffff"
    property int std_quit_button_width: 51
    property int zoom_quit_button_width: 60
    property int microsoft_quit_button_width: 110
    property string headerColor: pure_white
    property int windowWidth: 1280
    property int windowHeight: 771
    property string imagesPrefix: "zoom"
    property real quitButtonWidth: zoom_quit_button_width
    property string toolbarColor: zoom_black
    property bool ignore_certificate_errors: false
    // The statistics popup's rows below Version and SHA, one {label, value} per figure the stream has.
    property var statisticsRows: []
    property string versionText: ""
    property string shaText: ""
    // What full screen returns to: windowed or maximised.
    property int visibilityBeforeFullScreen: Window.Windowed
    property string protocol: "passthrough"
    property bool usingNativePlayer: false
    property int sliderWidth: 120
    property bool muted: false
    // The status line's texts: the program's for the stream, the native player's own for its source.
    property string streamStatus: ""
    readonly property string nativePlayerStatus: nativePlayerPage.item ? nativePlayerPage.item.failure : ""
    // The native media player (NativePlayer.qml) once a source has made it.
    readonly property QtObject nativeVideoPlayer: nativePlayerPage.item ? nativePlayerPage.item.player : null

    property string quitButton: buttonImage("end")
    property string quitButtonHighlighted: buttonImage("end_highlighted")
    property string qaButton: buttonImage("chat")
    property string qaButtonActive: buttonImage("chat_active")
    property string qaButtonHighlighted: buttonImage("chat_highlighted")
    property string qaButtonActiveHighlighted: buttonImage("chat_active_highlighted")
    property string ccButton: buttonImage("cc")
    property string ccButtonActive: buttonImage("cc_active")
    property string ccButtonHighlighted: buttonImage("cc_highlighted")
    property string ccButtonActiveHighlighted: buttonImage("cc_active_highlighted")
    property string mutedButton: buttonImage("muted")
    property string unmutedButton: buttonImage("unmuted")
    property string mutedButtonHighlighted: buttonImage("muted_highlighted")
    property string unmutedButtonHighlighted: buttonImage("unmuted_highlighted")

    // The looks that orvex_set_skin accepts, in the order its refusal lists them.
    property var skinLooks: ({
        "zoom": { prefix: "zoom", color: zoom_black, quitWidth: zoom_quit_button_width },
        "microsoft": { prefix: "msteams", color: microsoft_black, quitWidth: microsoft_quit_button_width },
        "webex": { prefix: "webex_light", color: webex_white, quitWidth: std_quit_button_width },
        "google": { prefix: "google", color: pure_white, quitWidth: std_quit_button_width },
        "webcast": { prefix: "webex_light", color: webex_white, quitWidth: std_quit_button_width }
    })

    // The slider's starting value is the user's volume from the first moment: the native player
    // and the program start from it, not from their own full-volume default.
    Component.onCompleted: announceVolume(orvexVolumeSlider.value)

    onWidthChanged: {
        if (width < 475)
            console.log("Hiding volume slider")
    }

    function buttonImage(state) {
        return "./images/" + imagesPrefix + "_" + state + ".png"
    }

    // ---- Functions the program calls ----

    function orvex_set_skin(skin) {
        var names = Object.keys(skinLooks)
        if (names.indexOf(skin) === -1) {
            console.log("Incorrect skin value: ", skin, " must be one of: ", names)
            return
        }
        console.log("skin value is " + skin)
        try {
            if (skin === "microsoft") {
                console.log("Inside microsoft")
                console.log("Inside setupMicrosoft")
            }
            var look = skinLooks[skin]
            imagesPrefix = look.prefix
            toolbarColor = look.color
            quitButtonWidth = look.quitWidth
        } catch (error) {
            console.log("Got an error", error)
        }
    }

    function orvex_set_player(type) {
        console.log("Video player now is: ", type)
        nativeVideoContainer.visible = false
        gstVideoContainer.visible = false
        if (type === "native")
            nativeVideoContainer.visible = true
        else
            gstVideoContainer.visible = true
    }

    function orvex_set_native_player_source(source) {
        console.log("Native video player source: ", source)
        usingNativePlayer = true
        if (!nativeVideoPlayer) {
            nativePlayerPage.active = true
            nativeVideoPlayer.muted = muted
            nativeVideoPlayer.volume = orvexVolumeSlider.value / 100
        }
        nativeVideoPlayer.source = source
    }

    // The program clears the colour before every full update; an empty text means the default
    // white, not an invalid colour (which would paint the strip black behind the logo).
    function orvex_set_headerColor(color) {
        headerColor = color === "" ? pure_white : color
        console.log("Header color is: ", headerColor)
    }

    function orvex_set_logo(logo) {
        if (logo === "")
            return
        logoArea.height = 90
        logoArea.visible = true
        logoImage.source = logo
        console.log("Logo is set to: ", logo)
    }

    function orvex_set_ignoreCertificateErrors(ignore) {
        ignore_certificate_errors = ignore === "true"
        console.log("ignore certificate errors is set to: ", ignore_certificate_errors)
    }

    function orvex_set_protocol(_protocol) {
        protocol = _protocol
    }

    function orvex_set_sha(value) {
        console.log("SHA: ", value)
        shaText = value
    }

    function orvex_set_version(value) {
        console.log("Version is: ", value)
        versionText = value
    }

    function orvex_set_ccUrl(value, open) {
        showPanel("cc", ccPage, orvexCC, ccContainer, value, open)
    }

    function orvex_set_qaUrl(value, open) {
        showPanel("qa", qaPage, orvexQA, qaWebviewContainer, value, open)
    }

    // An empty text hides the status line.
    function orvex_show_status(text) {
        console.log("Status shown:", text)
        streamStatus = text
    }

    // figures: the stream's statistics, each only where the stream has it (bitrate in bits per
    // second, packetsReceived and packetsLost, fecRecovered and fecUnrecovered, width and height,
    // frameRate, endpoint with its position among endpointCount).
    function orvex_update_statistics(figures) {
        statisticsRows = statisticsRowsFor(figures)
    }

    // ---- Volume and mute ----

    function handleVolumeSlider(value) {
        console.log("Mute value via slider: ", value)
        orvexVolumeSlider.value = value
        if (value === 0) {
            console.log("Muting it")
            setMute(true)
            setMuteStateForImages("mute")
            sendMuteSignals(true)
        } else {
            console.log("Unmuted via slider")
            setMuteStateForImages("unmute")
            setMute(false)
            sendMuteSignals(false)
        }
        if (usingNativePlayer) {
            console.log("Setting volume on native player: ", value)
            nativeVideoPlayer.volume = value / 100
        }
        announceVolume(value)
    }

    // The console line from which the program takes the volume.
    function announceVolume(value) {
        console.log("setVolume(" + value + ")")
    }

    function setMuteStateForImages(state) {
        if (state !== "unmute" && state !== "mute") {
            console.error("Invalid state, must be unmute or mute: ", state)
            return
        }
        orvexMute.state = state
        console.log("Mute state is:", orvexMute.state)
    }

    function setMute(onOff) {
        muted = onOff
        if (nativeVideoPlayer)
            nativeVideoPlayer.muted = onOff
    }

    function sendMuteSignals(onOff) {
        if (onOff)
            mute()
        else
            unmute()
    }

    // Unmuting always restores the volume 50, not the one before muting.
    function toggleMute() {
        muted = !muted
        handleVolumeSlider(muted ? 0 : 50)
    }

    // ---- Panels ----

    // A panel's web page (WebPanel.qml) is made when the panel's first address arrives: until then
    // the program runs no web engine at all.
    function showPanel(name, page, button, panel, value, open) {
        console.log("Updating " + name + "Url", value, open)
        if (value !== "" && page.status === Loader.Null)
            page.setSource("WebPanel.qml", { objectName: page.pageName, panelName: name })
        if (page.item)
            page.item.url = value
        button.visible = value !== ""
        panel.visible = true
        panel.state = open ? "open" : "close"
        console.log("Final state for " + name + " webview", panel.state)
    }

    // ---- Statistics ----

    // Each of the two click areas keeps its own toggle, starting at 1, so its first click
    // only arms it. Closing the popup otherwise leaves the toggles alone.
    function togglePopup(area) {
        if (area.popupToggle === 0) {
            popup.open()
            area.popupToggle = 1
        } else {
            popup.close()
            area.popupToggle = 0
        }
    }

    // Bits per second as "3.2 Mbit/s", or whole kbit/s below 1 Mbit/s.
    function formatBitrate(bitsPerSecond) {
        var kilobits = Math.round(Math.max(0, bitsPerSecond) / 1000)
        if (kilobits < 1000)
            return kilobits + " kbit/s"
        return (bitsPerSecond / 1000000).toFixed(1) + " Mbit/s"
    }

    // Lost packets with their share of all packets sent: "61 (0.5%)".
    function formatLoss(received, lost) {
        var sent = received + lost
        return sent > 0 && lost > 0 ? lost + " (" + (100 * lost / sent).toFixed(1) + "%)" : String(lost)
    }

    function statisticsRowsFor(figures) {
        var rows = []
        function add(label, value) { rows.push({ label: label, value: value }) }
        if (figures.bitrate !== undefined)
            add("Bitrate", formatBitrate(figures.bitrate))
        if (figures.packetsReceived !== undefined) {
            add("Received", figures.packetsReceived + " packets")
            add("Lost", formatLoss(figures.packetsReceived, figures.packetsLost))
        }
        if (figures.fecRecovered !== undefined) {
            add("FEC recovered", String(figures.fecRecovered))
            add("Not recovered", String(figures.fecUnrecovered))
        }
        if (figures.width !== undefined)
            add("Picture", figures.width + " × " + figures.height)
        if (figures.frameRate !== undefined)
            add("Frame rate", Number(figures.frameRate.toFixed(1)) + " fps")
        if (figures.endpoint !== undefined) {
            add("Endpoint", figures.endpoint)
            add("Position", figures.position + " of " + figures.endpointCount)
        }
        return rows
    }

    // ---- Full screen ----

    function toggleFullScreen() {
        if (visibility === Window.FullScreen) {
            leaveFullScreen()
            return
        }
        console.log("Entering full screen")
        visibilityBeforeFullScreen = visibility === Window.Maximized ? Window.Maximized : Window.Windowed
        visibility = Window.FullScreen
    }

    function leaveFullScreen() {
        if (visibility !== Window.FullScreen)
            return
        console.log("Leaving full screen")
        visibility = visibilityBeforeFullScreen
    }

    // ---- Layout ----

    // A toolbar button that opens and closes a panel. Its image changes on a click and when the
    // pointer enters or leaves; a panel opened by the program leaves the image as it is.
    component PanelButton: Rectangle {
        id: panelButton
        property Item panel
        property url plainImage
        property url activeImage
        property url highlightedImage
        property url activeHighlightedImage
        property bool lit: false
        property bool hovered: false
        signal clicked()

        width: 51
        visible: false

        Image {
            anchors.fill: parent
            source: panelButton.lit ? (panelButton.hovered ? panelButton.activeHighlightedImage : panelButton.activeImage)
                                    : (panelButton.hovered ? panelButton.highlightedImage : panelButton.plainImage)
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                panelButton.clicked()
                panelButton.panel.state = panelButton.panel.state === "open" ? "close" : "open"
                panelButton.lit = panelButton.panel.state === "open"
                panelButton.hovered = false
            }
            onEntered: {
                panelButton.lit = panelButton.panel.state === "open"
                panelButton.hovered = true
            }
            onExited: {
                panelButton.lit = panelButton.panel.state === "open"
                panelButton.hovered = false
            }
        }
    }

    // Holds a panel's web page once it exists; the page follows the window's certificate rule.
    component PanelPage: Loader {
        property string pageName
        onLoaded: item.ignoreCertificateErrors = Qt.binding(function() { return ignore_certificate_errors })
    }

    // One cell of the statistics popup. A text wider than its cell, such as a long endpoint, is
    // drawn smaller rather than cut off; only below the smallest size is it elided.
    component StatsCell: Rectangle {
        property alias text: cellText.text
        height: 20
        color: "white"

        Text {
            id: cellText
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: 6
            elide: Text.ElideRight
        }
    }

    Rectangle {
        id: logoArea
        objectName: "logoArea"
        anchors.top: parent.top
        anchors.left: parent.left
        width: parent.width
        height: 0
        visible: false
        color: headerColor

        Image {
            id: logoImage
            objectName: "logoImage"
            width: 150
            height: parent.height
            anchors.left: parent.left
            fillMode: Image.PreserveAspectFit
        }

        MouseArea {
            id: logoClickArea
            objectName: "logoClickArea"
            property int popupToggle: 1
            anchors.fill: parent
            onClicked: {
                if (protocol === "fec" || protocol === "rtp")
                    togglePopup(logoClickArea)
            }
        }
    }

    // Black behind the picture on every skin, so that the bars around a picture of another shape
    // look like part of the video. Holds the keyboard focus unless a web panel takes it: "f" here
    // toggles full screen, while in a panel it stays a letter.
    Rectangle {
        id: allVideoWrapper
        objectName: "allVideoWrapper"
        color: "black"
        anchors.top: logoArea.bottom
        anchors.bottom: ccContainer.top
        anchors.left: parent.left
        anchors.right: qaWebviewContainer.left
        focus: true
        Keys.onPressed: {
            if (event.key === Qt.Key_F && event.modifiers === Qt.NoModifier) {
                toggleFullScreen()
                event.accepted = true
            }
        }

        Control {
            id: nativeVideoContainer
            objectName: "nativeVideoContainer"
            anchors.fill: parent
            visible: false

            contentItem: Rectangle {
                color: "black"

                Loader {
                    id: nativePlayerPage
                    anchors.fill: parent
                    active: false
                    source: "NativePlayer.qml"
                }

                MouseArea {
                    id: playClickArea
                    property int playToggle: 0
                    anchors.fill: parent
                    onClicked: {
                        allVideoWrapper.forceActiveFocus()
                        console.log("Got click in video area")
                        if (playToggle === 0) {
                            if (nativeVideoPlayer)
                                nativeVideoPlayer.play()
                            console.log("Set to Play")
                            playToggle = 1
                        } else {
                            if (nativeVideoPlayer)
                                nativeVideoPlayer.stop()
                            console.log("Set to Stop")
                            playToggle = 0
                        }
                    }
                }
            }
        }

        Control {
            id: gstVideoContainer
            objectName: "gstVideoContainer"
            anchors.fill: parent
            visible: false

            contentItem: Rectangle {
                color: "black"

                VideoWindow {}
            }

            // Above the content: GStreamer's video item takes mouse presses for itself and would
            // otherwise keep every click from reaching this area.
            MouseArea {
                id: videoClickArea
                objectName: "videoClickArea"
                property int popupToggle: 1
                anchors.fill: parent
                z: 1
                onClicked: {
                    allVideoWrapper.forceActiveFocus()
                    togglePopup(videoClickArea)
                }
            }
        }

        StatusLine {
            id: statusLine
            objectName: "statusLine"
            text: usingNativePlayer ? nativePlayerStatus : streamStatus
        }
    }

    Control {
        id: qaWebviewContainer
        objectName: "qaWebviewContainer"
        visible: false
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: toolAreaWrapper.top
        state: "close"
        states: [
            State { name: "close"; PropertyChanges { target: qaWebviewContainer; width: 0 } },
            State { name: "open"; PropertyChanges { target: qaWebviewContainer; width: 300 } }
        ]
        transitions: Transition {
            NumberAnimation { properties: "width"; duration: 500; easing.type: Easing.InOutBack }
        }

        contentItem: PanelPage {
            id: qaPage
            pageName: "orvexQaWebview"
        }
    }

    Control {
        id: ccContainer
        objectName: "ccContainer"
        visible: false
        anchors.left: parent.left
        anchors.right: qaWebviewContainer.left
        anchors.bottom: toolAreaWrapper.top
        state: "close"
        states: [
            State { name: "close"; PropertyChanges { target: ccContainer; height: 0 } },
            State { name: "open"; PropertyChanges { target: ccContainer; height: 150 } }
        ]
        transitions: Transition {
            NumberAnimation { properties: "height"; duration: 500; easing.type: Easing.InOutBack }
        }

        contentItem: PanelPage {
            id: ccPage
            pageName: "ccWebView"
        }
    }

    Item {
        id: toolAreaWrapper
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: parent.width
        height: 51

        Rectangle {
            anchors.fill: parent
            color: toolbarColor
        }

        RowLayout {
            id: toolRow
            height: 51
            width: parent.width
            spacing: 6

            Item {
                id: orvexMute
                objectName: "orvexMute"
                Layout.preferredWidth: toolRow.width / 3
                Layout.fillHeight: true
                state: "unmute"
                states: [
                    State {
                        name: "unmute"
                        PropertyChanges {
                            target: orvexMuteImage
                            source: muteClickArea.containsMouse ? unmutedButtonHighlighted : unmutedButton
                        }
                    },
                    State {
                        name: "mute"
                        PropertyChanges {
                            target: orvexMuteImage
                            source: muteClickArea.containsMouse ? mutedButtonHighlighted : mutedButton
                        }
                    }
                ]

                Image {
                    id: orvexMuteImage
                    objectName: "orvexMuteImage"
                    width: 51
                    height: 51
                    anchors.left: parent.left

                    MouseArea {
                        id: muteClickArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            console.log("toggleMute()")
                            toggleMute()
                        }
                    }
                }

                Slider {
                    id: orvexVolumeSlider
                    objectName: "orvexVolumeSlider"
                    anchors.left: orvexMuteImage.right
                    width: sliderWidth
                    height: parent.height
                    from: 0
                    to: 100
                    value: 50
                    visible: mainWindow.width >= 475
                    onMoved: handleVolumeSlider(value)
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: parent.height

                    PanelButton {
                        id: orvexCC
                        objectName: "orvexCC"
                        height: parent.height
                        color: toolbarColor
                        panel: ccContainer
                        plainImage: ccButton
                        activeImage: ccButtonActive
                        highlightedImage: ccButtonHighlighted
                        activeHighlightedImage: ccButtonActiveHighlighted
                        onClicked: console.log("Window width: " + mainWindow.width)
                    }

                    PanelButton {
                        id: orvexQA
                        objectName: "orvexQA"
                        height: parent.height
                        color: toolbarColor
                        panel: qaWebviewContainer
                        plainImage: qaButton
                        activeImage: qaButtonActive
                        highlightedImage: qaButtonHighlighted
                        activeHighlightedImage: qaButtonActiveHighlighted
                    }
                }
            }

            Item {
                Layout.preferredWidth: toolRow.width / 3
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 6
                height: 51

                Rectangle {
                    id: orvexExit
                    objectName: "orvexExit"
                    anchors.right: parent.right
                    height: parent.height
                    width: quitButtonWidth
                    color: toolbarColor

                    Image {
                        id: orvexExitImage
                        objectName: "orvexExitImage"
                        anchors.fill: parent
                        source: exitClickArea.containsMouse ? quitButtonHighlighted : quitButton
                    }

                    MouseArea {
                        id: exitClickArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: Qt.callLater(Qt.quit)
                    }
                }
            }
        }
    }

    // F11 anywhere; Escape leaves full screen unless it is closing the statistics popup.
    Shortcut {
        sequence: "F11"
        onActivated: toggleFullScreen()
    }
    Shortcut {
        sequence: "Escape"
        enabled: mainWindow.visibility === Window.FullScreen && !popup.opened
        onActivated: leaveFullScreen()
    }

    // Label and value of one popup row.
    component StatsRow: Row {
        property alias label: labelCell.text
        property alias value: valueCell.text
        property alias valueObjectName: valueCell.objectName
        spacing: 10
        StatsCell { id: labelCell; width: 110 }
        StatsCell { id: valueCell; width: 180 }
    }

    Popup {
        id: popup
        objectName: "statisticsPopup"
        x: 100
        y: 100
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        padding: 10

        Column {
            spacing: 10

            Row {
                spacing: 10
                StatsCell { width: 110 }
                Rectangle {
                    width: 180
                    height: 20
                    color: "white"

                    Button {
                        anchors.fill: parent
                        height: 20
                        text: "Close"
                        onClicked: popup.close()
                    }
                }
            }

            StatsRow { label: "Version"; value: versionText; valueObjectName: "versionValue" }
            StatsRow { label: "SHA"; value: shaText; valueObjectName: "shaValue" }

            Repeater {
                model: statisticsRows
                StatsRow {
                    label: modelData.label
                    value: modelData.value
                    valueObjectName: "stat " + modelData.label
                }
            }
        }
    }
}
