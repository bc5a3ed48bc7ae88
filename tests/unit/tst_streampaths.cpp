// Endpoint addresses with a source and a second path: how they are read, written back and checked.
#include "config/streampaths.h"
#include "endpointvalues.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<StreamPath>)

namespace {
StreamPath path(const QString &source, const QString &group, int port)
{
    return StreamPath{source, group, port};
}

char *describe(const QList<StreamPath> &paths)
{
    QStringList texts;
    for (const StreamPath &p : paths)
        texts << QStringLiteral("{%1|%2|%3}").arg(p.source, p.group).arg(p.port);
    return qstrdup(texts.join(QLatin1Char(' ')).toUtf8().constData());
}
} // namespace

namespace QTest {
template <> char *toString(const QList<StreamPath> &paths) { return describe(paths); }
} // namespace QTest

class TestStreamPaths : public QObject {
    Q_OBJECT
private slots:
    // What an address reads as, and the text that stands for it in an endpoint's host.
    void reading_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<StreamPath>>("paths");
        QTest::addColumn<QString>("host");

        QTest::newRow("group") << "239.1.1.1:5004" << QList<StreamPath>{path("", "239.1.1.1", 5004)} << "239.1.1.1";
        QTest::newRow("no port") << "239.1.1.1" << QList<StreamPath>{path("", "239.1.1.1", -1)} << "239.1.1.1";
        QTest::newRow("IPv6 group") << "[FF3E::1]:5004" << QList<StreamPath>{path("", "ff3e::1", 5004)} << "ff3e::1";
        QTest::newRow("bare IPv6 group, as endpoints keep it")
            << "ff3e::1" << QList<StreamPath>{path("", "ff3e::1", -1)} << "ff3e::1";
        QTest::newRow("source")
            << "192.0.2.1@232.1.1.1:5004" << QList<StreamPath>{path("192.0.2.1", "232.1.1.1", 5004)}
            << "192.0.2.1@232.1.1.1";
        QTest::newRow("IPv6 source")
            << "[2001:db8::1]@[ff3e::1]:5004" << QList<StreamPath>{path("2001:db8::1", "ff3e::1", 5004)}
            << "[2001:db8::1]@[ff3e::1]";
        QTest::newRow("two paths")
            << "239.1.1.1:5004,239.2.2.2:6004"
            << QList<StreamPath>{path("", "239.1.1.1", 5004), path("", "239.2.2.2", 6004)} << "239.1.1.1:5004,239.2.2.2";
        QTest::newRow("two paths, each with its source")
            << "192.0.2.1@232.1.1.1:5000,198.51.100.1@232.2.2.2:5000"
            << QList<StreamPath>{path("192.0.2.1", "232.1.1.1", 5000), path("198.51.100.1", "232.2.2.2", 5000)}
            << "192.0.2.1@232.1.1.1:5000,198.51.100.1@232.2.2.2";
        QTest::newRow("two IPv6 paths, one port")
            << "[ff3e::1],[ff3e::2]:5004"
            << QList<StreamPath>{path("", "ff3e::1", -1), path("", "ff3e::2", 5004)} << "[ff3e::1],[ff3e::2]";
    }
    void reading()
    {
        QFETCH(QString, address);
        QFETCH(QList<StreamPath>, paths);
        QFETCH(QString, host);
        QString why;
        QCOMPARE(parseStreamPaths(address, &why), paths);
        QCOMPARE(why, QString());
        QCOMPARE(pathsHost(paths), host);
        // The host text and the last port read back as the same paths, a path without a port
        // taking the endpoint's.
        const HostPortSettings endpoint{host, paths.last().port, 5.0, "passthrough"};
        QList<StreamPath> expected = paths;
        for (StreamPath &p : expected)
            p.port = p.port < 0 ? endpoint.port : p.port;
        QCOMPARE(streamPaths(endpoint), expected);
    }

    // Refused as text, with the reason.
    void refusedText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << "" << "it names no host";
        QTest::newRow("three paths") << "239.1.1.1:1,239.1.1.2:1,239.1.1.3:1" << "an endpoint names at most two paths";
        QTest::newRow("empty second path") << "239.1.1.1:1," << "it names no host";
        QTest::newRow("two sources") << "192.0.2.1@192.0.2.2@232.1.1.1:1" << "a path names more than one source";
        QTest::newRow("empty source") << "@232.1.1.1:1" << "no source before \"@\"";
        QTest::newRow("unclosed bracket") << "[ff3e::1:5004" << "an IPv6 address lacks its closing \"]\"";
        QTest::newRow("text after bracket") << "[ff3e::1]x" << "\"x\" follows an IPv6 address where a port should";
        QTest::newRow("port not a number") << "239.1.1.1:50a4" << "its port \"50a4\" is not a number from 1 to 65535";
        QTest::newRow("port too long") << "239.1.1.1:000005004" << "its port \"000005004\" is not a number from 1 to 65535";
    }
    void refusedText()
    {
        QFETCH(QString, address);
        QFETCH(QString, why);
        QString reason;
        QVERIFY(parseStreamPaths(address, &reason).isEmpty());
        QCOMPARE(reason, why);
        QVERIFY(!isUsableEndpoint(HostPortSettings{address, 5004, 5.0, "passthrough"}));
    }

    // The host/port check of endpoints with sources and two paths.
    void usable_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("why");
        QTest::newRow("IPv4 source") << "192.0.2.1@232.1.1.1" << 5004 << "passthrough" << "";
        QTest::newRow("IPv6 source") << "[2001:db8::1]@[ff3e::1]" << 5004 << "fec" << "";
        QTest::newRow("two paths") << "239.1.1.1:5004,239.2.2.2" << 5004 << "passthrough" << "";
        QTest::newRow("source a name") << "sender@232.1.1.1" << 5004 << "passthrough"
                                       << "its source sender is not an IP address";
        // Qt reads these as addresses; GLib, which joins the group, does not.
        QTest::newRow("source in three parts") << "192.0.23@232.1.1.1" << 5004 << "passthrough"
                                               << "its source 192.0.23 is not an IP address";
        QTest::newRow("group in three parts") << "192.0.2.1@232.0.119" << 5004 << "passthrough"
                                              << "a source names the sender of a multicast group, and 232.0.119 is none";
        QTest::newRow("source with a scope") << "[fe80::1%eth0]@[ff32::1]" << 5004 << "passthrough"
                                             << "its source fe80::1%eth0 is not an IP address";
        QTest::newRow("IPv4 group written as IPv6") << "[2001:db8::1]@[::ffff:232.1.2.1]" << 5004 << "passthrough"
                                                    << "a source names the sender of a multicast group, and ::ffff:232.1.2.1 is none";
        QTest::newRow("source with a final line feed") << "[2001:db8::1\n]@[ff3e::1]" << 5004 << "passthrough"
                                                       << "its source 2001:db8::1\n is not an IP address";
        QTest::newRow("IPv6 source, IPv4 group") << "[2001:db8::1]@232.1.1.1" << 5004 << "passthrough"
                                                 << "its source 2001:db8::1 is not an address of the group's family";
        QTest::newRow("IPv4 source, IPv6 group") << "192.0.2.1@[ff3e::1]" << 5004 << "passthrough"
                                                 << "its source 192.0.2.1 is not an address of the group's family";
        QTest::newRow("group a name") << "192.0.2.1@group.example" << 5004 << "passthrough"
                                      << "a source names the sender of a multicast group, and group.example is none";
        QTest::newRow("unicast group") << "192.0.2.1@192.0.2.9" << 5004 << "passthrough"
                                       << "a source names the sender of a multicast group, and 192.0.2.9 is none";
        QTest::newRow("multicast source") << "239.9.9.9@232.1.1.1" << 5004 << "passthrough"
                                          << "its source 239.9.9.9 is no sender's address";
        QTest::newRow("unspecified source") << "0.0.0.0@232.1.1.1" << 5004 << "passthrough"
                                            << "its source 0.0.0.0 is no sender's address";
        QTest::newRow("second path's ports past the highest for fec")
            << "239.1.1.1:5000,239.2.2.2" << 65534 << "fec" << "a FEC stream needs four ports from its port on, all at most 65535";
        QTest::newRow("host text with a port of its own") << "ff15:81" << 65533 << "fec"
                                                          << "its host names a port of its own";
        QTest::newRow("first path's port 0") << "239.1.1.1:0,239.2.2.2" << 5004 << "passthrough"
                                             << "its port is not between 1 and 65535";
        QTest::newRow("second path not a host") << "239.1.1.1:5004,239.2.2.2!" << 5004 << "passthrough"
                                                << "its host is neither an IP address nor a DNS name";
        QTest::newRow("the same path twice") << "239.1.1.1:5004,239.1.1.1" << 5004 << "passthrough"
                                             << "both of its paths are the same";
    }
    void usable()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, protocol);
        QFETCH(QString, why);
        QString reason;
        QCOMPARE(isUsableEndpoint(HostPortSettings{host, port, 5.0, protocol}, &reason), why.isEmpty());
        QCOMPARE(reason, why);
    }

    // A unicast endpoint is checked as the media player's web address, and written without what
    // may hold secrets.
    void unicast_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("address");
        QTest::newRow("playlist") << "http" << "http://127.0.0.1:8080/live.m3u8" << 8080 << ""
                                  << "http://127.0.0.1:8080/live.m3u8";
        QTest::newRow("user, query and fragment left out")
            << "https" << "https://viewer:pw@cdn.example.org/e/live.m3u8?token=abc#t=1" << 443 << ""
            << "https://cdn.example.org/…/live.m3u8";
        QTest::newRow("no URL") << "http" << "" << 80 << "it is no web address with a host" << "";
        QTest::newRow("no host") << "http" << "http:///live.m3u8" << 80 << "it is no web address with a host"
                                 << "http:///live.m3u8";
        QTest::newRow("URL of another scheme") << "https" << "http://cdn.example.org/live.m3u8" << 443
                                               << "it is no web address with a host" << "http://cdn.example.org/live.m3u8";
        QTest::newRow("port 0") << "http" << "http://cdn.example.org:0/live.m3u8" << 0
                                << "its port is not between 1 and 65535" << "http://cdn.example.org:0/live.m3u8";
        QTest::newRow("underscore in the host, as web addresses have")
            << "http" << "http://cdn_1.example.org/live.m3u8" << 80 << "" << "http://cdn_1.example.org/live.m3u8";
        QTest::newRow("line feed in the path") << "http" << "http://cdn.example.org/live\n.m3u8" << 80
                                               << "its address holds a control character" << "http://cdn.example.org/live%0A.m3u8";
        QTest::newRow("NUL in the query") << "http" << QStringLiteral("http://cdn.example.org/live.m3u8?a=%1").arg(QChar(0))
                                          << 80 << "its address holds a control character" << "http://cdn.example.org/live.m3u8";
    }
    void unicast()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, url);
        QFETCH(int, port);
        QFETCH(QString, why);
        QFETCH(QString, address);
        const HostPortSettings endpoint{QUrl(url).host(), port, 5.0, protocol, url};
        QString reason;
        QCOMPARE(isUsableEndpoint(endpoint, &reason), why.isEmpty());
        QCOMPARE(reason, why);
        if (why.isEmpty()) {
            QCOMPARE(endpointAddress(endpointFrom(endpoint)), address);
            QCOMPARE(endpointUrl(endpointFrom(endpoint)), address);
        }
    }

    void address_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        QTest::newRow("IPv4") << "239.1.1.1" << "239.1.1.1:5004";
        QTest::newRow("IPv6") << "ff3e::1" << "[ff3e::1]:5004";
        QTest::newRow("IPv6 source") << "[2001:db8::1]@[ff3e::1]" << "[2001:db8::1]@[ff3e::1]:5004";
        QTest::newRow("two paths") << "239.1.1.1:5000,239.2.2.2" << "239.1.1.1:5000,239.2.2.2:5004";
    }
    void address()
    {
        QFETCH(QString, host);
        QFETCH(QString, address);
        QCOMPARE(endpointAddress(endpointFrom({host, 5004, 5.0, "fec"})), address);
        QCOMPARE(endpointUrl(endpointFrom({host, 5004, 5.0, "fec"})), "fec://" + address);
    }
};

QTEST_APPLESS_MAIN(TestStreamPaths)
#include "tst_streampaths.moc"
