import QtQuick 2.12

// A web panel beside or below the video area (captions below, Q&A on the right) that slides open
// and closed. The window binds its width or height to extent. Its web page (WebPanel.qml) is made
// when the panel's first address arrives: until then the program runs no web engine at all. A
// closed panel is not visible, so that Tab does not find its page; the page of a closed panel
// waits outside the window, where its scripts go on but a screen reader does not meet it (a web
// page reports itself shown, and often focused, whatever the visibility of the items around it).
Item {
    id: panel
    // The page's object name ("ccWebView", "orvexQaWebview") and its panel name ("cc", "qa").
    property string pageName
    property string panelName
    property bool ignoreCertificateErrors: false
    // The panel's height or width when open.
    property real openExtent
    property real extent: 0
    readonly property Item page: pageHolder.item
    // The program has given the panel an address (show).
    property bool given: false

    visible: given && extent > 0
    state: "close"
    Accessible.role: Accessible.Pane
    states: [
        State { name: "close"; PropertyChanges { target: panel; extent: 0 } },
        State { name: "open"; PropertyChanges { target: panel; extent: openExtent } }
    ]
    transitions: Transition {
        NumberAnimation { properties: "extent"; duration: 500; easing.type: Easing.InOutBack }
    }

    // Holds the page while the panel is closed; part of no window.
    property Item offstage: Item {}

    Loader {
        id: pageHolder
        parent: panel.visible ? panel : panel.offstage
        width: panel.width
        height: panel.height
        onLoaded: item.ignoreCertificateErrors = Qt.binding(function() { return panel.ignoreCertificateErrors })
    }

    // The program gives the panel an address and says whether it opens.
    function show(address, open) {
        console.log("Updating " + panelName + "Url", address, open)
        setAddress(address)
        given = true
        state = open ? "open" : "close"
        console.log("Final state for " + panelName + " webview", state)
    }

    // An empty address makes no page; a page once made takes every address.
    function setAddress(address) {
        if (address !== "" && pageHolder.status === Loader.Null)
            pageHolder.setSource("WebPanel.qml", { objectName: pageName, panelName: panelName })
        if (pageHolder.item)
            pageHolder.item.url = address
    }
}
