import QtQuick 2.12

// The toolbar's caption-track button: the menu of the caption tracks the stream carries, CEA-608
// caption channel 1 ("CC1") and the CEA-708 services ("Service 2"). The program sets keys ("CC1",
// "S1" to "S6") and current; a pick is announced as chosen(position).
TrackMenu {
    property var keys: []

    function trackName(key) {
        return key.charAt(0) === "S" ? qsTr("Service %1").arg(key.slice(1)) : key
    }

    names: keys.map(trackName)
    label: current >= 0 ? String(keys[current]) : ""
    hint: qsTr("Caption track")
    hintObjectName: "captionTrackHint"
    Accessible.name: qsTr("Caption track")
}
