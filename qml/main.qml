import QtQuick 2.2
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
    property var lastTen: []
    // Byte totals are unsigned 32-bit counts: a real holds them all, an int would wrap above 2 GB.
    property real lastTotal: 0
    property int numberOfCyclesInSeconds: 10
    property int secondsInMinute: 60
    property string protocol: "passthrough"
    property bool usingNativePlayer: false
    property int sliderWidth: 120
    property bool muted: false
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
        shaValue.text = value
    }

    function orvex_set_version(value) {
        console.log("Version is: ", value)
        versionValue.text = value
    }

    function orvex_set_ccUrl(value, open) {
        showPanel("cc", ccPage, orvexCC, ccContainer, value, open)
    }

    function orvex_set_qaUrl(value, open) {
        showPanel("qa", qaPage, orvexQA, qaWebviewContainer, value, open)
    }

    function orvex_update_statistics(audio0, audio1, video0, video1) {
        videoDataName.text = ""
        audioDataName.text = ""
        videoRtcpName.text = ""
        audioRtcpName.text = ""
        statsVideo0Id.text = ""
        statsAudio1Id.text = ""
        statsVideo1Id.text = ""
        if (protocol !== "fec") {
            addCountAtInterval(video0)
            audioDataName.text = "Bitrate"
            statsAudio0Id.text = getBitrate()
        } else {
            audioDataName.text = "Video Data"
            statsAudio0Id.text = video0
        }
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

    function addCountAtInterval(newTotal) {
        var total = Number(newTotal)
        var entries = lastTen.slice()
        if (entries.length >= numberOfCyclesInSeconds)
            entries.shift()
        entries.push(total - lastTotal)
        lastTotal = total
        lastTen = entries
    }

    function getBitrate() {
        var total = 0
        for (var i = 0; i < lastTen.length; ++i)
            total += parseInt(lastTen[i], 10)
        return formatBytes((secondsInMinute / numberOfCyclesInSeconds) * total / lastTen.length)
    }

    // A falling byte total (a new pipeline restarts its counters) makes a negative mean, which
    // has no rate to show: it reads "0 Bytes", as does anything that is not a number. A mean
    // between 0 and 1 stays in Bytes with the usual rounding ("0.25 Bytes"): no smaller unit exists.
    function formatBytes(bytes, decimals = 2) {
        if (!(bytes > 0))
            return "0 Bytes"
        var k = 1024
        var dm = decimals < 0 ? 0 : decimals
        var sizes = ["Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"]
        var i = Math.max(0, Math.floor(Math.log(bytes) / Math.log(k)))
        return parseFloat((bytes / Math.pow(k, i)).toFixed(dm)) + " " + sizes[i]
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

    // One cell of the statistics grid. A text wider than its cell, such as "Video Data" in the
    // 70 px label column, is drawn smaller rather than cut off.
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

    Rectangle {
        id: allVideoWrapper
        color: toolbarColor
        anchors.top: logoArea.bottom
        anchors.bottom: ccContainer.top
        anchors.left: parent.left
        anchors.right: qaWebviewContainer.left

        Control {
            id: nativeVideoContainer
            objectName: "nativeVideoContainer"
            anchors.fill: parent
            visible: false

            contentItem: Rectangle {
                color: toolbarColor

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
                color: toolbarColor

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
                onClicked: togglePopup(videoClickArea)
            }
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

    Popup {
        id: popup
        objectName: "statisticsPopup"
        x: 100
        y: 100
        width: 200
        height: 250
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        padding: 10

        Grid {
            columns: 2
            spacing: 10

            StatsCell { width: 70 }
            Rectangle {
                width: 100
                height: 20
                color: "white"

                Button {
                    anchors.fill: parent
                    height: 20
                    text: "Close"
                    onClicked: popup.close()
                }
            }

            StatsCell { width: 70; text: "Version" }
            StatsCell { id: versionValue; objectName: "versionValue"; width: 100 }

            StatsCell { width: 70; text: "SHA" }
            StatsCell { id: shaValue; objectName: "shaValue"; width: 100 }

            StatsCell { id: audioDataName; objectName: "audioDataName"; width: 70 }
            StatsCell { id: statsAudio0Id; objectName: "statsAudio0Id"; width: 100 }

            StatsCell { id: videoDataName; objectName: "videoDataName"; width: 70 }
            StatsCell { id: statsVideo0Id; objectName: "statsVideo0Id"; width: 100 }

            StatsCell { id: audioRtcpName; objectName: "audioRtcpName"; width: 70 }
            StatsCell { id: statsAudio1Id; objectName: "statsAudio1Id"; width: 100 }

            StatsCell { id: videoRtcpName; objectName: "videoRtcpName"; width: 70 }
            StatsCell { id: statsVideo1Id; objectName: "statsVideo1Id"; width: 100 }
        }
    }
}
