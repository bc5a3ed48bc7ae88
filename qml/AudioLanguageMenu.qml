import QtQuick 2.12
import "languages.js" as Languages

// The toolbar's audio-language button: the menu of the stream's audio tracks by language. The
// program sets languages (ISO 639 codes, empty where a track names none) and current; a pick,
// from the menu or the cycling key (cycle()), is announced as chosen(position) and takes effect
// when the program sets current.
TrackMenu {
    property var languages: []

    // A track's name in its own language ("Deutsch", "Français"), else its code, else its number.
    function trackName(code, position) {
        return code ? Languages.nativeName(code) : qsTr("Track %1").arg(position + 1)
    }

    names: languages.map(trackName)
    label: current >= 0 && languages[current] ? String(languages[current]).toUpperCase() : "♪"
    hint: qsTr("Audio language (A)")
    hintObjectName: "audioLanguageHint"
    Accessible.name: qsTr("Audio language")
}
