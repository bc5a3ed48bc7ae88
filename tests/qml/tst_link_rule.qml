import QtQuick 2.12
import QtTest 1.2
import "qrc:/linkrule.js" as LinkRule

// The web panels' link rule: what stays in a panel, what leaves for the system's browser or
// mail program, and what is refused.
TestCase {
    name: "LinkRule"

    function test_navigation_data() {
        return [
            { tag: "inline page set by the program", url: "data:text/html,<p>hi</p>", program: true, road: LinkRule.Refuse },
            { tag: "blank before a file page set by the program", url: " file:///etc/passwd", program: true,
              road: LinkRule.Refuse },
            { tag: "file page in a source view set by the program", url: "view-source:file:///etc/passwd", program: true,
              road: LinkRule.Refuse },
            { tag: "script set by the program", url: "javascript:fetch('file:///etc/passwd')", program: true,
              road: LinkRule.Refuse },
            { tag: "no address set by the program", url: "", program: true, road: LinkRule.Refuse },
            { tag: "program's own page", url: "qrc:/failed.html", program: true, road: LinkRule.Load },
            { tag: "file page set by the program", url: "file:///etc/shadow", program: true, road: LinkRule.Refuse },
            { tag: "file page in capitals set by the program", url: "FILE:///tmp/x/evil.html", program: true,
              road: LinkRule.Refuse },
            { tag: "program's page by link", url: "qrc:/main.qml", link: true, road: LinkRule.Refuse },
            { tag: "https link", url: "https://example.com/page", link: true, road: LinkRule.Load },
            { tag: "HTTP link, upper case", url: "HTTP://example.com/", link: true, road: LinkRule.Load },
            { tag: "script to https", url: "https://example.com/next", road: LinkRule.Load },
            { tag: "blank frame", url: "about:blank", road: LinkRule.Load },
            { tag: "marked https link", url: "https://example.com/a?ORVEX_EXTERNAL=1", link: true,
              road: LinkRule.Outside },
            { tag: "marked http link", url: "http://example.com/?x=1&ORVEX_EXTERNAL=1", link: true,
              road: LinkRule.Outside },
            { tag: "marked mailto link", url: "mailto:desk@example.com?ORVEX_EXTERNAL=1", link: true,
              road: LinkRule.Outside },
            { tag: "marked https by redirect stays", url: "https://example.com/?ORVEX_EXTERNAL=1",
              road: LinkRule.Load },
            { tag: "marked file link", url: "file:///bin/sh?ORVEX_EXTERNAL=1", link: true, road: LinkRule.Refuse },
            { tag: "marked javascript link", url: "javascript:alert(1)//ORVEX_EXTERNAL=1", link: true,
              road: LinkRule.Refuse },
            { tag: "unmarked mailto link", url: "mailto:desk@example.com", link: true, road: LinkRule.Refuse },
            { tag: "unmarked custom scheme", url: "zoommtg://join?id=1", link: true, road: LinkRule.Refuse },
            { tag: "file by script", url: "file:///etc/passwd", road: LinkRule.Refuse },
            { tag: "data page by link", url: "data:text/html,<p>x</p>", link: true, road: LinkRule.Refuse },
            { tag: "scheme-like text inside", url: "smb://host/https://x", link: true, road: LinkRule.Refuse },
            { tag: "no scheme", url: "example.com", link: true, road: LinkRule.Refuse },
        ]
    }

    function test_navigation(data) {
        compare(LinkRule.navigation(data.url, data.program === true, data.link === true), data.road)
    }

    function test_new_window_data() {
        return [
            { tag: "https click", url: "https://example.com/", user: true, road: LinkRule.Outside },
            { tag: "mailto click", url: "mailto:desk@example.com", user: true, road: LinkRule.Outside },
            { tag: "file click", url: "file:///etc/passwd", user: true, road: LinkRule.Refuse },
            { tag: "custom scheme click", url: "ms-settings:privacy", user: true, road: LinkRule.Refuse },
            { tag: "https by script alone", url: "https://example.com/", user: false, road: LinkRule.Refuse },
        ]
    }

    function test_new_window(data) {
        compare(LinkRule.newWindow(data.url, data.user), data.road)
    }
}
