import QtQuick 2.2
import QtWebEngine 1.10
import "linkrule.js" as LinkRule

// The page of a web panel (captions or Q&A). The window creates it when the panel's first
// address arrives, so no web engine runs while no panel has a page to show.
WebEngineView {
    id: view

    // "qa" or "cc"; the Q&A panel logs every navigation.
    property string panelName
    property bool ignoreCertificateErrors: false

    url: ""
    // Both panels' pages share the default profile (and one renderer process, startup.cpp); its
    // HTTP cache stays in memory, small, and leaves nothing of the pages on disk.
    Component.onCompleted: {
        profile.httpCacheType = WebEngineProfile.MemoryHttpCache
        profile.httpCacheMaximumSize = 8 * 1024 * 1024
    }
    // A page's scripts reach neither local files nor, from a local page, the network.
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false

    onCertificateError: function(error) {
        if (ignoreCertificateErrors)
            error.ignoreCertificateError()
    }
    onNavigationRequested: function(request) { handleNavigation(request) }
    onNewViewRequested: function(request) {
        var url = request.requestedUrl.toString()
        console.log("New window requested", url)
        leave(url, LinkRule.newWindow(url, request.userInitiated))
    }

    // A clicked link marked "ORVEX_EXTERNAL=1" leaves for the system's browser; the view itself
    // loads web pages and the pages the program gives it, and nothing else.
    function handleNavigation(request) {
        var url = request.url.toString()
        if (panelName === "qa") {
            console.log("QA request onNavigationRequested", request)
            console.log("Request URL", request.url)
        }
        var type = request.navigationType
        var road = LinkRule.navigation(url,
            type === WebEngineNavigationRequest.TypedNavigation || type === WebEngineNavigationRequest.ReloadNavigation,
            type === WebEngineNavigationRequest.LinkClickedNavigation)
        if (road === LinkRule.Load) {
            if (panelName === "qa")
                console.log("Handling URL navigation normally", url)
            return
        }
        request.action = WebEngineNavigationRequest.IgnoreRequest
        leave(url, road)
    }

    function leave(url, road) {
        if (road === LinkRule.Outside) {
            console.log("Opening URL in external browser", url)
            Qt.openUrlExternally(url)
        } else {
            console.log("Refusing to open URL with scheme", LinkRule.scheme(url), url)
        }
    }
}
