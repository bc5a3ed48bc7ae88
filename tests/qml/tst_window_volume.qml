import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

// The volume: slider, mute button, keys and wheel.
MainWindowCase {
    name: "WindowVolume"

    function test_slider_value_data() {
        return [
            { tag: "zero mutes", value: 0, signalled: "mute", state: "mute", line: "setVolume(0)" },
            { tag: "fraction", value: 37.5, signalled: "unmute", state: "unmute", line: "setVolume(37.5)" },
            { tag: "full", value: 100, signalled: "unmute", state: "unmute", line: "setVolume(100)" },
        ]
    }

    function test_slider_value(data) {
        win.handleVolumeSlider(data.value)
        compare(child("orvexVolumeSlider").value, data.value)
        compare(muteSpy.count, data.signalled === "mute" ? 1 : 0)
        compare(unmuteSpy.count, data.signalled === "unmute" ? 1 : 0)
        compare(win.muted, data.signalled === "mute")
        compare(child("orvexMute").state, data.state)
        verify(logged(data.line), data.line)
    }

    // The slider's starting value reaches the program like a move would, and a native player made
    // later starts from it too.
    function test_starting_volume_is_announced() {
        compare(child("orvexVolumeSlider").value, 50)
        compare(qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 }), ["setVolume(50)"])
        win.orvex_set_native_player_source("file:///nonexistent/clip.mp4")
        compare(child("nativeVideoPlayer").volume, 0.5)
    }

    function test_dragging_the_slider_to_its_left_end_mutes() {
        var slider = child("orvexVolumeSlider")
        mousePress(slider, 1, slider.height / 2)
        mouseRelease(slider, 1, slider.height / 2)
        compare(slider.value, 0)
        compare(muteSpy.count, 1)
        verify(logged("setVolume(0)"))
    }

    function test_toggle_restores_the_level_before_the_mute_data() {
        return [ { tag: "30", level: 30 }, { tag: "40", level: 40 } ]
    }

    function test_toggle_restores_the_level_before_the_mute(data) {
        var slider = child("orvexVolumeSlider")
        win.handleVolumeSlider(data.level)
        qmlLog.restart()
        unmuteSpy.clear()

        mouseClick(child("orvexMuteImage"))
        compare(slider.value, 0)
        compare(muteSpy.count, 1)
        verify(win.muted)
        compare(child("orvexMuteImage").source.toString(), "qrc:/images/zoom_muted_highlighted.png")
        compare(qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 }), ["setVolume(0)"])

        win.toggleMute()
        compare(slider.value, data.level)
        compare(unmuteSpy.count, 1)
        verify(!win.muted)
        verify(logged("setVolume(" + data.level + ")"))
    }

    function test_invalid_mute_state_is_refused() {
        win.handleVolumeSlider(0)
        win.setMuteStateForImages("silent")
        compare(child("orvexMute").state, "mute")
    }

    function test_slider_hides_below_475_data() {
        return [
            { tag: "474", width: 474, shown: false },
            { tag: "475", width: 475, shown: true },
            { tag: "back to wide", width: 900, shown: true },
        ]
    }

    function test_slider_hides_below_475(data) {
        // The window's size changes when the platform confirms it, a little later.
        win.width = 300
        tryCompare(child("orvexVolumeSlider"), "visible", false)
        win.width = data.width
        tryCompare(child("orvexVolumeSlider"), "visible", data.shown)
        verify(logged("Hiding volume slider"))
    }

    // Keys work whatever control has the focus; the volume moves in steps of 5 within 0..100 and
    // reaches the program through the same line as a move of the slider.
    function test_volume_keys_data() {
        return [
            { tag: "up", start: 50, key: Qt.Key_Up, value: 55, line: "setVolume(55)" },
            { tag: "down", start: 50, key: Qt.Key_Down, value: 45, line: "setVolume(45)" },
            { tag: "down to silence mutes", start: 3, key: Qt.Key_Down, value: 0, line: "setVolume(0)", muted: true },
            { tag: "up from silence unmutes", start: 0, key: Qt.Key_Up, value: 5, line: "setVolume(5)" },
            { tag: "full stays full", start: 100, key: Qt.Key_Up, value: 100 },
            { tag: "slider has the focus", start: 50, key: Qt.Key_Up, value: 55, line: "setVolume(55)",
              focus: "orvexVolumeSlider" },
            { tag: "m mutes", start: 30, key: Qt.Key_M, value: 0, line: "setVolume(0)", muted: true },
            { tag: "m with a button focused", start: 30, key: Qt.Key_M, value: 0, line: "setVolume(0)", muted: true,
              focus: "orvexExit" },
            { tag: "m unmutes to the usual volume", start: 0, key: Qt.Key_M, value: 50, line: "setVolume(50)" },
            { tag: "m unmutes to the level before a slide to silence", before: 35, start: 0, key: Qt.Key_M,
              value: 35, line: "setVolume(35)" },
        ]
    }

    function test_volume_keys(data) {
        win.requestActivate()
        tryCompare(win, "active", true)
        if (data.before)
            win.handleVolumeSlider(data.before)
        win.handleVolumeSlider(data.start)
        if (data.focus)
            child(data.focus).forceActiveFocus()
        qmlLog.restart()
        keyClick(data.key)
        compare(child("orvexVolumeSlider").value, data.value)
        compare(win.muted, data.muted === true)
        compare(volumeLines(), data.line ? [data.line] : [])
    }

    // A notch (120) is one step; a touchpad's small turns add up to one.
    function test_mouse_wheel_data() {
        return [
            { tag: "video area, up", over: "allVideoWrapper", turns: [120], value: 55 },
            { tag: "video area, two notches down", over: "allVideoWrapper", turns: [-240], value: 40 },
            { tag: "slider, up", over: "orvexVolumeSlider", turns: [120], value: 55 },
            { tag: "slider, down", over: "orvexVolumeSlider", turns: [-120], value: 45 },
            { tag: "touchpad turns add up", over: "allVideoWrapper", turns: [40, 40, 40, 40], value: 55 },
            { tag: "turn and back", over: "allVideoWrapper", turns: [60, -60, 60], value: 50 },
        ]
    }

    function test_mouse_wheel(data) {
        win.orvex_set_player("gst")
        var item = child(data.over)
        data.turns.forEach(function(turn) { mouseWheel(item, item.width / 2, item.height / 2, 0, turn) })
        compare(child("orvexVolumeSlider").value, data.value)
        if (data.value !== 50)
            verify(logged("setVolume(" + data.value + ")"))
    }
}
