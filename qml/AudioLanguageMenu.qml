import QtQuick 2.12
import QtQuick.Controls 2.15

// The toolbar's audio-language button: shown while the stream carries two or more audio tracks,
// it opens a menu of their languages, the one that plays checked. The program sets languages
// (ISO 639 codes, empty where a track names none) and current; a pick, from the menu or the
// cycling key (cycle()), is announced as chosen(position) and takes effect when the program sets
// current.
ToolbarButton {
    id: audioLanguage
    property var languages: []
    property int current: -1
    signal chosen(int position)

    // A track's name in its own language ("Deutsch", "Français"), else its code, else its number.
    // English is named without a country (Qt's own name for "en" is "American English").
    function trackName(position) {
        var code = languages[position]
        if (!code)
            return qsTr("Track %1").arg(position + 1)
        if (code === "en")
            return "English"
        var locale = Qt.locale(code)
        var name = locale.name.indexOf(code) === 0 ? locale.nativeLanguageName : ""
        return name ? name.charAt(0).toUpperCase() + name.slice(1) : code
    }
    function cycle() {
        if (languages.length >= 2)
            chosen((current + 1) % languages.length)
    }

    width: 51
    visible: languages.length >= 2
    hint: qsTr("Audio language (A)")
    hintObjectName: "audioLanguageHint"
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Audio language")
    Accessible.description: current >= 0 ? trackName(current) : ""
    onActivated: trackMenu.opened ? trackMenu.close() : trackMenu.popup(0, -trackMenu.implicitHeight)

    Text {
        anchors.centerIn: parent
        text: current >= 0 && languages[current] ? String(languages[current]).toUpperCase() : "♪"
        color: "#a0a0a0"
        font.pixelSize: 18
        font.bold: true
    }

    Menu {
        id: trackMenu
        objectName: "audioLanguageTracks"
        Instantiator {
            model: audioLanguage.languages.length
            delegate: MenuItem {
                text: audioLanguage.trackName(index)
                checkable: true
                checked: index === audioLanguage.current
                onTriggered: audioLanguage.chosen(index)
            }
            onObjectAdded: trackMenu.insertItem(index, object)
            onObjectRemoved: trackMenu.removeItem(object)
        }
    }
}
