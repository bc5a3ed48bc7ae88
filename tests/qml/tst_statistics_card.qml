import QtQuick 2.12
import QtTest 1.2

// The statistics card of the main window: long values wrap whole at a readable size, and the
// version and build close the card.
TestCase {
    id: testCase
    name: "StatisticsCard"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        waitForRendering(win.contentItem)
    }

    function child(objectName) {
        var found = findChild(win, objectName)
        verify(found, "no child named " + objectName)
        return found
    }

    function statCell(label) {
        return findChild(child("statisticsPopup").contentItem, "stat " + label)
    }

    // A long value wraps, whole and at a readable size, within the card.
    function test_long_values_wrap_data() {
        return [
            { tag: "short", endpoint: "fec://239.1.1.1:5000", lines: 1 },
            { tag: "longest group and port", endpoint: "passthrough://239.255.255.255:65535", lines: 1 },
            { tag: "two paths", endpoint: "fec://[2001:db8::1234:5678:9abc]:50000,[2001:db8::1234:5678:9abd]:50000", lines: 2 },
        ]
    }

    function test_long_values_wrap(data) {
        win.orvex_update_statistics({ endpoint: data.endpoint, position: 1, endpointCount: 1 })
        var popup = child("statisticsPopup")
        popup.open()
        tryCompare(popup, "opened", true)
        var text = statCell("Endpoint")
        waitForRendering(popup.contentItem)
        compare(text.text, data.endpoint)
        verify(!text.truncated, "not cut off")
        verify(text.font.pixelSize >= 11, "drawn at " + text.font.pixelSize + " px")
        verify(text.lineCount >= data.lines, text.lineCount + " lines")
        var right = text.mapToItem(popup.contentItem, text.contentWidth, 0).x
        verify(right <= popup.contentItem.width + 1, "ends at " + right + " in a card of " + popup.contentItem.width)
    }

    function test_version_and_sha_cells() {
        win.orvex_set_version("4.9.1")
        win.orvex_set_sha(" dfecf2b0 ")
        compare(child("versionValue").text, "4.9.1")
        compare(child("shaValue").text, " dfecf2b0 ")
    }
}
