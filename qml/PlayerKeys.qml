import QtQuick 2.12
import QtQuick.Window 2.12

// The window's keys. F11 works anywhere; the letters and arrows work whatever control has the
// focus, even over the statistics popup, but not while a web panel has it (pageHasFocus): there
// the page gets its keys. Escape leaves full screen unless it is closing the statistics popup.
Item {
    property bool pageHasFocus: false
    property bool fullScreen: false
    property bool popupOpen: false
    signal fullScreenToggled()
    signal fullScreenLeft()
    signal muteToggled()
    // +1 for Up, -1 for Down.
    signal volumeStepped(int steps)
    signal statisticsToggled()
    signal audioTrackCycled()

    component PlayerKey: Shortcut {
        context: Qt.ApplicationShortcut
        enabled: !pageHasFocus
    }

    Shortcut {
        sequence: "F11"
        onActivated: fullScreenToggled()
    }
    Shortcut {
        sequence: "Escape"
        enabled: fullScreen && !popupOpen
        onActivated: fullScreenLeft()
    }
    PlayerKey {
        sequence: "F"
        onActivated: fullScreenToggled()
    }
    PlayerKey {
        sequence: "M"
        onActivated: muteToggled()
    }
    PlayerKey {
        sequence: "Up"
        onActivated: volumeStepped(1)
    }
    PlayerKey {
        sequence: "Down"
        onActivated: volumeStepped(-1)
    }
    PlayerKey {
        sequence: "I"
        onActivated: statisticsToggled()
    }
    PlayerKey {
        sequence: "A"
        onActivated: audioTrackCycled()
    }
}
