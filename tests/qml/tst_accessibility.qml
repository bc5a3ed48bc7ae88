import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

// The main window as a screen reader and a keyboard user meet it: every control's name and role
// through Qt's accessibility layer on every skin, the order of Tab, a focus mark that shows on
// every skin, Space and Enter. The real accessibility bus, the status line's announcements and the
// mute button pressed through it, is tests/e2e/test_accessibility_bus.sh.
TestCase {
    id: testCase
    name: "Accessibility"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null
    readonly property var skins: ["zoom", "microsoft", "webex", "google", "webcast"]

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        win.orvex_set_player("gst")
        win.orvex_set_logo("images/logo_kestrel.png")
        win.orvex_set_ccUrl("about:blank", false)
        win.orvex_set_qaUrl("about:blank", false)
        waitForRendering(win.contentItem)
        win.requestActivate()
        tryCompare(win, "active", true)
    }

    function child(objectName) {
        var found = findChild(win, objectName)
        verify(found, "no child named " + objectName)
        return found
    }

    readonly property var controls: [
        { item: "orvexMuteButton", name: "Mute", role: Accessible.Button, description: "The sound is on", checkable: true },
        { item: "orvexVolumeSlider", name: "Volume", role: Accessible.Slider, description: "50 of 100", value: 50 },
        { item: "orvexCC", name: "Captions", role: Accessible.Button, checkable: true },
        { item: "orvexQA", name: "Questions and answers", role: Accessible.Button, checkable: true },
        { item: "orvexExit", name: { zoom: "End", microsoft: "Leave", webex: "Leave", google: "Leave", webcast: "Leave" },
          role: Accessible.Button },
        { item: "toolbar", name: "Player controls", role: Accessible.ToolBar },
        { item: "allVideoWrapper", name: "Video", role: Accessible.Graphic, description: "Double-click for full screen" },
        { item: "logoArea", name: "Logo", role: Accessible.Graphic },
        { item: "ccContainer", name: "Captions", role: Accessible.Pane },
        { item: "qaWebviewContainer", name: "Questions and answers", role: Accessible.Pane },
        { item: "statusLine", name: "Connecting", role: Accessible.AlertMessage, status: "Connecting" },
        { item: "statisticsClose", name: "Close", role: Accessible.Button, popup: true },
    ]

    function test_names_and_roles_data() {
        var rows = []
        skins.forEach(function(skin) {
            controls.forEach(function(control) {
                rows.push({ tag: skin + ": " + control.item, skin: skin, control: control })
            })
        })
        return rows
    }

    function test_names_and_roles(data) {
        win.orvex_set_skin(data.skin)
        var control = data.control
        if (control.status)
            win.orvex_show_status(control.status)
        if (control.popup) {
            child("statisticsPopup").open()
            tryCompare(child("statisticsPopup"), "opened", true)
        }
        var seen = accessibility.describe(child(control.item))
        compare(seen.name, typeof control.name === "string" ? control.name : control.name[data.skin])
        compare(seen.role, control.role)
        if (control.description)
            compare(seen.description, control.description)
        compare(seen.checkable, control.checkable === true)
        if (control.value !== undefined)
            compare(seen.value, control.value)
    }

    // The mute button says whether the sound is off; the slider gives its value.
    function test_states_follow_the_volume() {
        win.handleVolumeSlider(30)
        var slider = accessibility.describe(child("orvexVolumeSlider"))
        compare(slider.value, 30)
        compare(slider.description, "30 of 100")
        var mute = accessibility.describe(child("orvexMuteButton"))
        verify(!mute.checked)
        win.toggleMute()
        mute = accessibility.describe(child("orvexMuteButton"))
        verify(mute.checked)
        compare(mute.description, "The sound is off")
        compare(accessibility.describe(child("orvexVolumeSlider")).value, 0)
    }

    // A screen reader's press does what a click does.
    function test_press_actions_data() {
        return [
            { tag: "mute", item: "orvexMuteButton", check: function() { return win.muted } },
            { tag: "captions", item: "orvexCC", check: function() { return child("ccContainer").state === "open" } },
            { tag: "questions", item: "orvexQA",
              check: function() { return child("qaWebviewContainer").state === "open" } },
        ]
    }

    function test_press_actions(data) {
        verify(!data.check())
        verify(accessibility.press(child(data.item)))
        verify(data.check())
        compare(accessibility.describe(child(data.item)).checked, true)
    }

    // Tab from the start (no control has the keyboard, the window has it) runs through the toolbar
    // and round again, past the closed panels' pages; Shift+Tab goes back. Every stop shows the
    // focus mark.
    function test_tab_order_data() {
        return skins.map(function(skin) { return { tag: skin, skin: skin } })
    }

    function test_tab_order(data) {
        win.orvex_set_skin(data.skin)
        // Tab from the picture: the toolbar from left to right, then the first panel's page.
        var order = ["orvexMuteButton", "orvexVolumeSlider", "orvexCC", "orvexQA", "orvexPause", "orvexLive", "orvexExit",
                     "orvexMuteButton"]
        compare(win.activeFocusItem, win.contentItem, "no control has the keyboard at start")
        order.forEach(function(name) {
            keyClick(Qt.Key_Tab)
            tryVerify(function() { return isOrInside(win.activeFocusItem, child(name)) }, 2000, "Tab reaches " + name)
            if (name.indexOf("orvex") === 0)
                verify(focusMark(child(name)).visible, "focus mark on " + name)
        })
        // Shift+Tab from the first button goes round to the last.
        child("orvexMuteButton").forceActiveFocus()
        keyClick(Qt.Key_Backtab)
        tryVerify(function() { return isOrInside(win.activeFocusItem, child("orvexExit")) }, 2000, "Shift+Tab")
        // An open panel's page is a stop after the toolbar.
        win.orvex_set_qaUrl("about:blank", true)
        tryCompare(child("qaWebviewContainer"), "width", 300)
        keyClick(Qt.Key_Tab)
        tryVerify(function() { return isOrInside(win.activeFocusItem, child("orvexQaWebview")) }, 5000, "Tab reaches the open page")
    }

    // A click on the picture takes the keyboard from a control (whose mark goes) and gives it to no
    // other control: no focus without its mark, and the window's keys still work.
    function test_a_click_on_the_picture_leaves_no_control_focused_data() {
        return [
            { tag: "from the quit button", focus: "orvexExit" },
            { tag: "from the slider", focus: "orvexVolumeSlider" },
        ]
    }

    function test_a_click_on_the_picture_leaves_no_control_focused(data) {
        win.requestActivate()
        tryCompare(win, "active", true)
        win.orvex_set_player("gst")
        child(data.focus).forceActiveFocus()
        verify(focusMark(child(data.focus)).visible)
        mouseClick(child("videoClickArea"))
        compare(win.activeFocusItem, win.contentItem)
        verify(!focusMark(child(data.focus)).visible)
        keyClick(Qt.Key_M)
        verify(win.muted, "m still mutes")
    }

    function isOrInside(item, container) {
        for (; item; item = item.parent) {
            if (item === container)
                return true
        }
        return false
    }

    function focusMark(item) {
        for (var i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === "focusMark")
                return item.children[i]
        }
        fail("no focus mark in " + item)
    }

    // WCAG's contrast ratio of two colours.
    function contrast(a, b) {
        function luminance(c) {
            function channel(v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
            return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        }
        var la = luminance(a), lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // The mark stands out against the toolbar of every skin (a contrast of 3 at least).
    function test_focus_mark_stands_out_data() {
        return skins.map(function(skin) { return { tag: skin, skin: skin } })
    }

    function test_focus_mark_stands_out(data) {
        win.orvex_set_skin(data.skin)
        var mark = focusMark(child("orvexExit"))
        verify(!mark.visible, "no mark without focus")
        var ratio = contrast(mark.border.color, Qt.lighter(win.toolbarColor, 1))
        verify(ratio >= 3, "contrast " + ratio.toFixed(2))
    }

    // The volume slider's track, its filled part and its thumb stand out against the toolbar of
    // every skin (non-text contrast of 3 at least).
    function test_slider_stands_out_data() {
        var rows = []
        skins.forEach(function(skin) {
            ["volumeTrack", "volumeFill", "volumeThumb"].forEach(function(part) {
                rows.push({ tag: skin + ": " + part, skin: skin, part: part })
            })
        })
        return rows
    }

    function test_slider_stands_out(data) {
        win.orvex_set_skin(data.skin)
        var ratio = contrast(child(data.part).color, Qt.lighter(win.toolbarColor, 1))
        verify(ratio >= 3, "contrast " + ratio.toFixed(2))
    }

    // The track buttons' labels read against the toolbar of every skin (text contrast of 4.5 at least).
    function test_track_labels_read_data() {
        return skins.map(function(skin) { return { tag: skin, skin: skin } })
    }

    function test_track_labels_read(data) {
        win.orvex_set_skin(data.skin)
        var labels = ["captionsMenuLabel", "audioLanguageMenuLabel"]
        labels.forEach(function(name) {
            var ratio = contrast(child(name).color, Qt.lighter(win.toolbarColor, 1))
            verify(ratio >= 4.5, name + ": contrast " + ratio.toFixed(2))
        })
    }

    // Every control of the toolbar is a target of 40 by 40 px at least, on every skin, the slider's
    // thumb and the health light included.
    function test_hit_targets_data() {
        var rows = []
        skins.forEach(function(skin) {
            ["orvexMuteButton", "volumeThumbTarget", "orvexCC", "captionsMenu", "audioLanguageMenu", "orvexQA",
             "healthMark", "orvexExit"].forEach(function(name) {
                rows.push({ tag: skin + ": " + name, skin: skin, name: name })
            })
        })
        return rows
    }

    function test_hit_targets(data) {
        win.orvex_set_skin(data.skin)
        waitForRendering(win.contentItem)
        var target = child(data.name)
        verify(target.width >= 40 && target.height >= 40, target.width + " by " + target.height)
    }

    // Space and Enter press a focused button.
    function test_space_and_enter_data() {
        return [
            { tag: "space mutes", item: "orvexMuteButton", key: Qt.Key_Space, check: function() { return win.muted } },
            { tag: "enter opens captions", item: "orvexCC", key: Qt.Key_Return,
              check: function() { return child("ccContainer").state === "open" } },
            { tag: "keypad enter opens Q&A", item: "orvexQA", key: Qt.Key_Enter,
              check: function() { return child("qaWebviewContainer").state === "open" } },
        ]
    }

    function test_space_and_enter(data) {
        child(data.item).forceActiveFocus()
        keyClick(data.key)
        verify(data.check())
    }
}
