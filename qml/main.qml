import QtQuick 2.5
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.12
import "volumescale.js" as VolumeScale
import "skins.js" as Skins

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
    // The statistics popup's "Copy diagnostics" was pressed.
    signal copyDiagnostics()
    // The unicast stream (orvex_play_unicast) shows its picture, or cannot be played.
    signal unicastPlaying()
    signal unicastFailed(string reason)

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
    // The statistics card's rows, one {label, value} per figure the stream has (StreamFigures.qml).
    readonly property alias statisticsRows: streamFigures.rows
    // The whole look of the skin (skins.js): besides the above, the quit label and the colours.
    property var skinLook: skinLooks.zoom
    property string versionText: ""
    property string shaText: ""
    property string protocol: "passthrough"
    property bool usingNativePlayer: false
    property int sliderWidth: 120
    property bool muted: false
    // The last level heard before silence, where unmuting returns to.
    property real levelBeforeMute: VolumeScale.usual
    // The status line's texts: the program's for the stream, the native player's own for its source.
    property string streamStatus: ""
    // The launch's captions page; without one the captions button switches the stream's own captions.
    property string captionsPageAddress: ""
    property bool streamHasCaptions: false
    readonly property string nativePlayerStatus: allVideoWrapper.nativePlayerFailure
    // The mute button and volume slider of the toolbar (VolumeControl.qml).
    readonly property Item volumeControl: toolAreaWrapper.volume
    // A wheel's turn too small for a step of the volume, kept for its next turn.
    property real volumeWheelRest: 0
    // While a web panel's page has the keyboard, the window's keys are its letters.
    readonly property bool webPanelHasFocus: holdsFocus(ccContainer) || holdsFocus(qaWebviewContainer)
    readonly property bool fullScreen: visibility === Window.FullScreen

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

    readonly property var skinLooks: Skins.looks(mainWindow)

    // The slider's starting value is the user's volume from the first moment: the native player
    // and the program start from it, not from their own full-volume default.
    Component.onCompleted: announceVolume(volumeControl.value)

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
            skinLook = look
        } catch (error) {
            console.log("Got an error", error)
        }
    }

    function orvex_set_player(type) {
        console.log("Video player now is: ", type)
        allVideoWrapper.player = type === "native" ? "native" : "gst"
    }

    function orvex_set_native_player_source(source) {
        usingNativePlayer = true
        allVideoWrapper.playNatively(source)
    }

    // The unicast stream that stands in while multicast is away; empty for none. Not an
    // "orvex_set_" function, so no key of a launch URL can reach it.
    function orvex_play_unicast(source) { allVideoWrapper.playUnicast(source) }

    // The program clears the colour before every full update; an empty text means the default
    // white, not an invalid colour (which would paint the strip black behind the logo).
    function orvex_set_headerColor(color) {
        headerColor = color === "" ? pure_white : color
        console.log("Header color is: ", headerColor)
    }

    function orvex_set_logo(logo) {
        if (logo === "")
            return
        logoArea.show(logo)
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
        captionsPageAddress = value
        showPanel(ccContainer, toolAreaWrapper.captionsButton, value, open)
        showCaptionsButton()
    }

    // "on" shows the stream's captions from the start.
    function orvex_set_cc(value) {
        allVideoWrapper.captionOverlay.state = value === "on" ? "open" : "close"
    }

    // present: the stream carries closed captions; text: the caption it shows now.
    function orvex_show_captions(present, text) {
        streamHasCaptions = present
        allVideoWrapper.captionOverlay.text = text
        showCaptionsButton()
    }
    function showCaptionsButton() {
        toolAreaWrapper.captionsButton.visible = captionsPageAddress !== "" || streamHasCaptions
    }

    function orvex_set_qaUrl(value, open) {
        showPanel(qaWebviewContainer, toolAreaWrapper.questionsButton, value, open)
    }

    // An empty text hides the status line; englishText, when given, is the same in English for
    // the log.
    function orvex_show_status(text, englishText) {
        console.log("Status shown:", englishText === undefined ? text : englishText)
        streamStatus = text
    }

    // figures: the stream's statistics (see statistics.js).
    function orvex_update_statistics(figures) {
        streamFigures.update(figures, Date.now())
    }

    // ---- Volume and mute ----

    function handleVolumeSlider(value) {
        console.log("Mute value via slider: ", value)
        volumeControl.value = value
        if (value === VolumeScale.silent) {
            console.log("Muting it")
            setMute(true)
            setMuteStateForImages("mute")
            sendMuteSignals(true)
        } else {
            levelBeforeMute = value
            console.log("Unmuted via slider")
            setMuteStateForImages("unmute")
            setMute(false)
            sendMuteSignals(false)
        }
        if (allVideoWrapper.nativePlayer)
            console.log("Setting volume on native player: ", value)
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
        volumeControl.state = state
        console.log("Mute state is:", volumeControl.state)
    }

    function setMute(onOff) {
        muted = onOff
    }

    function sendMuteSignals(onOff) {
        if (onOff)
            mute()
        else
            unmute()
    }

    // Unmuting returns to the level heard before the mute (by the button, the key or the slider).
    function toggleMute() {
        muted = !muted
        handleVolumeSlider(muted ? VolumeScale.silent : levelBeforeMute)
    }

    // Up and Down, and the mouse wheel: the slider moves and the sound follows, as if moved by hand.
    function stepVolume(steps) {
        var value = VolumeScale.stepped(volumeControl.value, steps)
        if (value !== volumeControl.value)
            handleVolumeSlider(value)
    }

    // angleDelta: the wheel's turn in eighths of a degree.
    function turnVolumeWheel(angleDelta) {
        var turn = VolumeScale.wheelSteps(volumeWheelRest + angleDelta.y)
        volumeWheelRest = turn.rest
        if (turn.steps !== 0)
            stepVolume(turn.steps)
    }

    // ---- Panels ----

    function holdsFocus(panel) {
        for (var item = activeFocusItem; item; item = item.parent) {
            if (item === panel)
                return true
        }
        return false
    }

    function showPanel(panel, button, value, open) {
        panel.show(value, open)
        button.visible = value !== ""
    }

    // ---- Full screen ----

    FullScreenSwitch { id: fullScreenSwitch; window: mainWindow }
    function toggleFullScreen() { fullScreenSwitch.toggle() }
    function leaveFullScreen() { fullScreenSwitch.leave() }

    // ---- Layout ----

    // Controls stay while the user has something open among them or points at them.
    ControlsWatch {
        id: controls
        objectName: "controlsFade"
        picturePlaying: allVideoWrapper.player !== "" && allVideoWrapper.status === ""
        opened: popup.opened || panelOpen(ccContainer) || panelOpen(qaWebviewContainer) || toolAreaWrapper.menuOpen
                || holdsFocus(toolAreaWrapper)
        pointedItems: fullScreen ? [toolAreaWrapper, logoArea] : [toolAreaWrapper]
    }
    onActiveFocusItemChanged: controls.wake()

    StreamFigures {
        id: streamFigures
        playing: controls.picturePlaying
        status: allVideoWrapper.status
    }

    function panelOpen(panel) {
        return panel.given && panel.state === "open"
    }

    LogoStrip {
        id: logoArea
        objectName: "logoArea"
        anchors.top: parent.top
        anchors.left: parent.left
        width: parent.width
        z: 1
        // In full screen the strip lies over the picture and goes with the toolbar.
        shownOver: !fullScreen || controls.shown
        color: headerColor
        onClicked: {
            if (protocol === "fec" || protocol === "rtp")
                popup.toggleFrom(logoArea)
        }
    }

    VideoArea {
        id: allVideoWrapper
        objectName: "allVideoWrapper"
        // The picture takes the whole window but for the logo strip outside full screen and the
        // open panels; the toolbar lies over it.
        anchors.top: fullScreen ? parent.top : logoArea.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: ccContainer.extent > 0 ? ccContainer.extent + toolAreaWrapper.height : 0
        anchors.left: parent.left
        anchors.right: qaWebviewContainer.left
        controlsInset: controls.shown && anchors.bottomMargin === 0 ? toolAreaWrapper.height : 0
        status: usingNativePlayer ? nativePlayerStatus : streamStatus
        nativeVolume: VolumeScale.playerVolume(volumeControl.value)
        nativeMuted: muted
        onClicked: popup.toggleFrom(allVideoWrapper)
        onDoubleClicked: toggleFullScreen()
        onWheelTurned: turnVolumeWheel(angleDelta)
        onUnicastPlaying: mainWindow.unicastPlaying()
        onUnicastFailed: mainWindow.unicastFailed(reason)
    }

    // Before the panels: Tab goes from the picture to the toolbar first.
    Toolbar {
        id: toolAreaWrapper
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: parent.width
        shownOver: controls.shown
        color: toolbarColor
        quitButtonWidth: mainWindow.quitButtonWidth
        look: skinLook
        health: streamFigures.health
        quitImage: quitButton
        quitHighlightedImage: quitButtonHighlighted

        volume.mutedImage: mutedButton
        volume.unmutedImage: unmutedButton
        volume.mutedHighlightedImage: mutedButtonHighlighted
        volume.unmutedHighlightedImage: unmutedButtonHighlighted
        volume.sliderWidth: sliderWidth
        volume.sliderShown: mainWindow.width >= 475
        volume.onMuteClicked: {
            console.log("toggleMute()")
            toggleMute()
        }
        volume.onMoved: handleVolumeSlider(value)
        volume.onWheelTurned: turnVolumeWheel(angleDelta)

        captionsButton.panel: captionsPageAddress !== "" ? ccContainer : allVideoWrapper.captionOverlay
        captionsButton.plainImage: ccButton
        captionsButton.activeImage: ccButtonActive
        captionsButton.highlightedImage: ccButtonHighlighted
        captionsButton.activeHighlightedImage: ccButtonActiveHighlighted
        captionsButton.onClicked: console.log("Window width: " + mainWindow.width)

        questionsButton.panel: qaWebviewContainer
        questionsButton.plainImage: qaButton
        questionsButton.activeImage: qaButtonActive
        questionsButton.highlightedImage: qaButtonHighlighted
        questionsButton.activeHighlightedImage: qaButtonActiveHighlighted
    }

    SlidingPanel {
        id: ccContainer
        objectName: "ccContainer"
        pageName: "ccWebView"
        panelName: "cc"
        Accessible.name: qsTr("Captions")
        ignoreCertificateErrors: ignore_certificate_errors
        anchors.left: parent.left
        anchors.right: qaWebviewContainer.left
        anchors.bottom: toolAreaWrapper.top
        height: extent
        openExtent: 150
    }

    SlidingPanel {
        id: qaWebviewContainer
        objectName: "qaWebviewContainer"
        pageName: "orvexQaWebview"
        panelName: "qa"
        Accessible.name: qsTr("Questions and answers")
        ignoreCertificateErrors: ignore_certificate_errors
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: toolAreaWrapper.top
        width: extent
        openExtent: 300
    }

    PlayerKeys {
        objectName: "playerKeys"
        pageHasFocus: webPanelHasFocus
        fullScreen: mainWindow.visibility === Window.FullScreen
        popupOpen: popup.opened
        onFullScreenToggled: toggleFullScreen()
        onFullScreenLeft: leaveFullScreen()
        onMuteToggled: toggleMute()
        onVolumeStepped: stepVolume(steps)
        onStatisticsToggled: popup.opened ? popup.close() : popup.open()
        onAudioTrackCycled: toolAreaWrapper.audioLanguage.cycle()
    }

    StatisticsPopup {
        id: popup
        objectName: "statisticsPopup"
        versionText: mainWindow.versionText
        shaText: mainWindow.shaText
        rows: streamFigures.rows
        history: streamFigures.history
        health: streamFigures.health
        onCopyDiagnostics: mainWindow.copyDiagnostics()
    }
}
