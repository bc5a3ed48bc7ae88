// The one form in which an address is shown to a person: what it keeps and what never reaches it.
#include "logging/displayurl.h"

#include <QtTest>

class TestDisplayUrl : public QObject {
    Q_OBJECT
private slots:
    void shown_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::addRow("everything a secret may hide in")
            << "http://alice:pa55word@cdn.example.org:8080/auth/SECRETPATH/live.m3u8;jsessionid=SECRETSEMI?token=SECRET123#t"
            << "http://cdn.example.org:8080/…/live.m3u8";
        QTest::addRow("one segment, default port") << "https://cdn.example.org/live.m3u8" << "https://cdn.example.org/live.m3u8";
        QTest::addRow("user only") << "http://alice@cdn.example.org/live.m3u8" << "http://cdn.example.org/live.m3u8";
        QTest::addRow("no path, a query") << "http://cdn.example.org?token=x" << "http://cdn.example.org";
        QTest::addRow("path ends in a slash") << "http://cdn.example.org/a/b/" << "http://cdn.example.org/…/";
        QTest::addRow("parameters on an earlier segment") << "http://h.example/a;s=1/b" << "http://h.example/…/b";
        QTest::addRow("IPv6 host") << "http://[2001:db8::1]:8080/x/live.m3u8" << "http://[2001:db8::1]:8080/…/live.m3u8";
        QTest::addRow("a line feed stays encoded") << "http://cdn.example.org/live%0A.m3u8" << "http://cdn.example.org/live%0A.m3u8";
        QTest::addRow("local file") << "file:///home/alice/private/clip.mp4" << "file:///…/clip.mp4";
        QTest::addRow("data address") << "data:text/plain;base64,U0VDUkVU" << "data:…/plain";
        QTest::addRow("multicast endpoint") << "rtp://239.1.1.1:5004" << "rtp://239.1.1.1:5004";
        QTest::addRow("none") << "" << "";
        QTest::addRow("unreadable") << "http://cdn.example.org:99999999/x" << "…";
    }

    void shown()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(displayUrl(url), shown);
    }
};

QTEST_GUILESS_MAIN(TestDisplayUrl)
#include "tst_displayurl.moc"
