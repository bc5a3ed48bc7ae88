import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12

// The main window made afresh for each test, with the helpers its tests share. Its tests are in
// tst_main_window.qml, tst_window_volume.qml, tst_window_statistics.qml and tst_window_keys.qml.
TestCase {
    id: testCase
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    property SignalSpy muteSpy: SignalSpy { signalName: "mute" }
    property SignalSpy unmuteSpy: SignalSpy { signalName: "unmute" }
    property SignalSpy unicastFailedSpy: SignalSpy { signalName: "unicastFailed" }

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        qmlLog.restart()
        externalBrowser.clear()
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        waitForRendering(win.contentItem)
        muteSpy.target = win
        unmuteSpy.target = win
        muteSpy.clear()
        unmuteSpy.clear()
    }

    function child(objectName) {
        var found = findChild(win, objectName)
        verify(found, "no child named " + objectName)
        return found
    }

    function logged(line) {
        return qmlLog.lines().indexOf(line) !== -1
    }

    function hover(item) {
        mouseMove(item, item.width / 2, item.height / 2)
    }

    function loggedStarting(prefix) {
        return qmlLog.lines().some(function(line) { return line.indexOf(prefix) === 0 })
    }

    function volumeLines() {
        return qmlLog.lines().filter(function(l) { return l.indexOf("setVolume(") === 0 })
    }
}
