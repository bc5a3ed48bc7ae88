import QtQuick 2.12
import QtTest 1.2

// Words from outside (a caption author, a server's reason phrase, a sender's address) are drawn as
// the words they are: markup that would show a picture 300 px high stays one line of text.
TestCase {
    id: testCase
    name: "PlainText"
    when: windowShown

    property Component mainComponent: Qt.createComponent("qrc:/main.qml")
    property var win: null
    readonly property string markup: '<img width="300" height="300" src="qrc:/images/orvex.png"><font size="7">Call 555-0100</font>'

    function init() {
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        win = createTemporaryObject(mainComponent, testCase)
        verify(win)
        win.orvex_set_player("gst")
        waitForRendering(win.contentItem)
    }

    function test_outside_words_stay_words_data() {
        return [
            { tag: "status line", text: "statusText", show: function() { win.orvex_show_status(markup) } },
            { tag: "caption", text: "captionText",
              show: function() { win.orvex_set_cc("on"); win.orvex_show_captions(true, markup) } },
            { tag: "statistics", text: "stat Endpoint", show: function() {
                win.orvex_update_statistics({ endpoint: markup, position: 1, endpointCount: 1 })
                findChild(win, "statisticsPopup").open()
            } },
        ]
    }

    function test_outside_words_stay_words(data) {
        data.show()
        waitForRendering(win.contentItem)
        var text = findChild(win, data.text) || findChild(findChild(win, "statisticsPopup").contentItem, data.text)
        verify(text, "no text " + data.text)
        if (text.paintedHeight === undefined) // a statistics cell: its text inside
            text = text.children[0]
        compare(text.text, markup)
        verify(text.paintedHeight < 100, "drawn as markup: " + text.paintedHeight + " px high")
    }
}
