import QtQuick 2.12
import "languages.js" as Languages

// The toolbar's caption-track button: the menu of the caption tracks the stream carries, the
// CEA-608 caption channels ("CC1") and the CEA-708 services ("Service 2"), with their languages
// where the stream names them ("English (CC1)", "Español (service 2)"). The program sets keys
// ("CC1" to "CC4", "S1" to "S6"), languages (ISO 639 codes, empty where unknown) and current; a
// pick is announced as chosen(position).
TrackMenu {
    property var keys: []
    property var languages: []

    function trackName(key, position) {
        var service = key.charAt(0) === "S"
        var language = languages[position]
        if (!language)
            return service ? qsTr("Service %1").arg(key.slice(1)) : key
        return Languages.nativeName(language) + " (" + (service ? qsTr("service %1").arg(key.slice(1)) : key) + ")"
    }

    names: keys.map(trackName)
    label: current >= 0 ? String(keys[current]) : ""
    hint: qsTr("Caption track")
    hintObjectName: "captionTrackHint"
    Accessible.name: qsTr("Caption track")
}
