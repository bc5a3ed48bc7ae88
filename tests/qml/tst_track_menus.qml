import QtQuick 2.12
import QtTest 1.2

// The toolbar's menus of the stream's tracks: shown only with two or more, their names, the
// cycling key's next track, and a pick announced with its position.
TestCase {
    id: testCase
    name: "TrackMenus"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    SignalSpy {
        id: chosen
        signalName: "chosen"
    }

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        waitForRendering(win.contentItem)
        chosen.clear()
    }

    function test_audio_names_data() {
        return [
            { tag: "one track: no button", languages: ["de"], shown: false, names: ["Deutsch"] },
            { tag: "languages in their own words", languages: ["en", "de", "fr"], shown: true,
              names: ["English", "Deutsch", "Français"] },
            { tag: "unnamed and unknown tracks", languages: ["", "xyz"], shown: true, names: ["Track 1", "xyz"] },
        ]
    }
    function test_audio_names(data) {
        var menu = findChild(win, "audioLanguageMenu")
        menu.languages = data.languages
        menu.current = 0
        compare(menu.visible, data.shown)
        compare(menu.names, data.names)
    }

    function test_cycle_wraps_round() {
        var menu = findChild(win, "audioLanguageMenu")
        chosen.target = menu
        menu.languages = ["en", "de", "fr"]
        menu.current = 2
        menu.cycle()
        compare(chosen.count, 1)
        compare(chosen.signalArguments[0][0], 0)
        menu.languages = ["en"]
        menu.cycle()
        compare(chosen.count, 1, "one track: nothing to cycle to")
    }

    function test_caption_names_data() {
        return [
            { tag: "no languages", languages: [], names: ["CC1", "Service 1", "Service 2"] },
            { tag: "languages from the stream", languages: ["en", "", "es"],
              names: ["English (CC1)", "Service 1", "Español (service 2)"] },
        ]
    }
    function test_caption_names(data) {
        var menu = findChild(win, "captionsMenu")
        menu.keys = ["CC1", "S1", "S2"]
        menu.languages = data.languages
        menu.current = 1
        verify(menu.visible)
        compare(menu.names, data.names)
        compare(menu.label, "S1")
    }
}
