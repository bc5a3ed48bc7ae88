import QtQuick 2.12
import QtTest 1.2

TestCase {
    id: testCase
    name: "AuxiliaryWindows"
    when: windowShown

    function createWindow(url) {
        var component = Qt.createComponent(url)
        compare(component.status, Component.Ready, component.errorString())
        var win = createTemporaryObject(component, testCase)
        verify(win)
        return win
    }

    function test_trace_window_shows_each_packet() {
        qmlLog.restart()
        var win = createWindow("qrc:/trace.qml")
        compare(win.title, "Orvex")
        var packetText = findChild(win, "packetCount")
        compare(packetText.text, "<Waiting for packets>")

        win.orvex_set_packet("Got packet #1 from: 10.1.2.3")
        win.orvex_set_packet("Got packet #2 from: 10.1.2.3")
        compare(packetText.text, "Got packet #2 from: 10.1.2.3")
        compare(qmlLog.lines().filter(function(line) { return line.indexOf("Packet received") === 0 }),
                ["Packet received Got packet #1 from: 10.1.2.3", "Packet received Got packet #2 from: 10.1.2.3"])
    }

    function test_remote_session_warning_loads() {
        var win = createWindow("qrc:/remote_warning.qml")
        compare(win.title, "Orvex")
        compare(win.width, 500)
        compare(win.height, 200)
    }
}
