import QtQuick 2.12
import QtQuick.Window 2.12

// The window's keys. F11 works anywhere; the letters and arrows work whatever control has the
// focus, even over the statistics popup, but not while a web panel has it (pageHasFocus): there
// the page gets its keys. Escape leaves full screen unless it is closing the statistics popup.
// Space, Left and Right pause and step through the stream unless a control that Tab reaches has
// the focus: there they press the button or move the slider.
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
    signal pauseToggled()
    // seconds later (positive) or earlier in the stream.
    signal timeShiftStepped(int seconds)
    signal liveRequested()
    readonly property bool controlHasFocus: Window.activeFocusItem !== null && Window.activeFocusItem.activeFocusOnTab === true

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
    PlayerKey {
        sequence: "Space"
        enabled: !pageHasFocus && !controlHasFocus
        onActivated: pauseToggled()
    }
    PlayerKey {
        sequence: "Left"
        enabled: !pageHasFocus && !controlHasFocus
        onActivated: timeShiftStepped(-10)
    }
    PlayerKey {
        sequence: "Right"
        enabled: !pageHasFocus && !controlHasFocus
        onActivated: timeShiftStepped(10)
    }
    PlayerKey {
        sequence: "End"
        onActivated: liveRequested()
    }
}
