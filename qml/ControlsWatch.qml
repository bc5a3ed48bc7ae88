import QtQuick 2.12
import UserActivity 1.0

// The window's controls over the picture: they come back on any move of the user's hand and go
// away after a while (ControlsFade.qml) unless something holds them; the pointer hides with them.
QtObject {
    id: watch
    property alias picturePlaying: fade.picturePlaying
    property alias idleMs: fade.idleMs
    // Something is open or focused among the controls.
    property bool opened: false
    // The items over the picture that keep the controls while the pointer is on one of them.
    property var pointedItems: []
    readonly property alias shown: fade.shown

    function wake() { fade.wake() }

    // Read in a binding: it follows the pointer and the item's place.
    function pointsAt(item) {
        var x = activity.pointer.x - item.x, y = activity.pointer.y - item.y
        return item.visible && x >= 0 && y >= 0 && x < item.width && y < item.height
    }

    property UserActivity activity: UserActivity {
        id: activity
        pointerHidden: !fade.shown
        onActivity: fade.wake()
    }

    property ControlsFade fade: ControlsFade {
        id: fade
        held: watch.opened || watch.pointedItems.some(watch.pointsAt)
    }
}
