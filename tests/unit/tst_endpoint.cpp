// The endpoint value: every form of endpoint text read once into it, the refusals with their
// reasons, its text forms for the signals and for people, and the list that holds the values.
#include "config/endpointlist.h"

#include <QtTest>

class TestEndpoint : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("paths"); // each path as source@group:port, " " between them
        QTest::addColumn<QString>("address");
        const int fec = int(EndpointKind::Fec);
        const int transport = int(EndpointKind::Transport);
        const int unicast = int(EndpointKind::Unicast);
        QTest::addRow("fec, any-source") << "fec" << "239.1.1.1" << 5000 << "" << fec << "@239.1.1.1:5000" << "239.1.1.1:5000";
        QTest::addRow("rtp") << "rtp" << "239.1.1.1" << 5004 << "" << transport << "@239.1.1.1:5004" << "239.1.1.1:5004";
        QTest::addRow("another scheme plays as a transport stream")
            << "udp" << "239.1.1.1" << 5004 << "" << transport << "@239.1.1.1:5004" << "239.1.1.1:5004";
        QTest::addRow("source-specific") << "passthrough" << "192.0.2.1@232.1.1.1" << 5004 << "" << transport
                                         << "192.0.2.1@232.1.1.1:5004" << "192.0.2.1@232.1.1.1:5004";
        QTest::addRow("IPv6 group") << "fec" << "ff3e::1" << 5000 << "" << fec << "@ff3e::1:5000" << "[ff3e::1]:5000";
        QTest::addRow("IPv6 source-specific") << "fec" << "[2001:db8::1]@[ff3e::1]" << 5000 << "" << fec
                                              << "2001:db8::1@ff3e::1:5000" << "[2001:db8::1]@[ff3e::1]:5000";
        QTest::addRow("two paths, the first with a port of its own")
            << "passthrough" << "239.1.1.1:6000,239.2.2.2" << 5004 << "" << transport
            << "@239.1.1.1:6000 @239.2.2.2:5004" << "239.1.1.1:6000,239.2.2.2:5004";
        QTest::addRow("two paths, one source-specific") << "rtp" << "239.1.1.1:5004,192.0.2.1@232.2.2.2" << 5006 << ""
                                                        << transport << "@239.1.1.1:5004 192.0.2.1@232.2.2.2:5006"
                                                        << "239.1.1.1:5004,192.0.2.1@232.2.2.2:5006";
        QTest::addRow("a DNS name, lowercased") << "rtp" << "Stream.Example.ORG" << 5004 << "" << transport
                                                << "@stream.example.org:5004" << "stream.example.org:5004";
        QTest::addRow("unicast") << "https" << "cdn.example.org" << 443 << "https://u:p@cdn.example.org/live.m3u8?t=1"
                                 << unicast << "" << "https://cdn.example.org/live.m3u8";
    }
    void read()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, url);
        QFETCH(int, kind);
        QFETCH(QString, paths);
        QFETCH(QString, address);
        const HostPortSettings settings{host, port, 2.5, protocol, url};
        QString why;
        const std::optional<Endpoint> endpoint = readEndpoint(settings, {QStringLiteral("eth0"), QStringLiteral("eth1")}, &why);
        QVERIFY2(endpoint, qPrintable(why));
        QCOMPARE(int(endpoint->kind), kind);
        QCOMPARE(endpoint->protocol, protocol);
        QCOMPARE(endpoint->timeoutSeconds, 2.5);
        QCOMPARE(endpoint->interfaces, QStringList({"eth0", "eth1"}));
        QCOMPARE(endpoint->unicastUrl, url);
        QStringList read;
        for (const StreamPath &path : endpoint->paths)
            read << path.source + '@' + path.group + ':' + QString::number(path.port);
        QCOMPARE(read.join(' '), paths);
        QCOMPARE(endpointAddress(*endpoint), address);
        // The text form read again gives the same value: nothing is lost on the way to the manager.
        const std::optional<Endpoint> again = readEndpoint(endpointSettings(*endpoint), endpoint->interfaces);
        QVERIFY(again);
        QVERIFY(isSameStream(*again, *endpoint));
        QCOMPARE(again->timeoutSeconds, endpoint->timeoutSeconds);
    }

    // Each refusal with its reason (the full table of reasons is tst_streampaths').
    void refuse_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("why");
        QTest::addRow("no port") << "fec" << "239.1.1.1" << -1 << "its port is not between 1 and 65535";
        QTest::addRow("FEC past the last port") << "fec" << "239.1.1.1" << 65533
                                                << "a FEC stream needs four ports from its port on, all at most 65535";
        QTest::addRow("three paths") << "rtp" << "239.1.1.1,239.1.1.2,239.1.1.3" << 5004 << "an endpoint names at most two paths";
        QTest::addRow("the same path twice") << "rtp" << "239.1.1.1:5004,239.1.1.1" << 5004 << "both of its paths are the same";
        QTest::addRow("a source of another family") << "rtp" << "192.0.2.1@ff3e::1" << 5004
                                                    << "its source 192.0.2.1 is not an address of the group's family";
        QTest::addRow("pipeline text in the host") << "rtp" << "239.1.1.1 ! filesink" << 5004
                                                   << "its host is neither an IP address nor a DNS name";
    }
    void refuse()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, why);
        QString reason;
        QVERIFY(!readEndpoint({host, port, 5.0, protocol}, QStringList(), &reason));
        QCOMPARE(reason, why);
    }

    // The list: the same stream merges (its timeout and interfaces follow the newer one), others
    // append up to the cap, after which more are refused; the order stays.
    void list()
    {
        EndpointList list;
        const auto value = [](int i, double timeout, const QString &iface) {
            return *readEndpoint({QStringLiteral("239.1.%1.%2").arg(i / 250).arg(i % 250 + 1), 5004, timeout,
                                  QStringLiteral("rtp")},
                                 {iface});
        };
        for (int i = 0; i < EndpointList::maximumEndpoints; ++i) {
            bool added = false;
            QCOMPARE(list.merge(value(i, 5.0, "eth0"), &added), i);
            QVERIFY(added);
        }
        QVERIFY(list.isFull());
        bool added = true;
        QCOMPARE(list.merge(value(EndpointList::maximumEndpoints, 5.0, "eth0"), &added), -1);
        QVERIFY(!added);
        QCOMPARE(list.merge(value(7, 2.0, "eth1"), &added), 7);
        QVERIFY(!added);
        QCOMPARE(list.at(7).timeoutSeconds, 2.0);
        QCOMPARE(list.at(7).interfaces, QStringList{"eth1"});
        QCOMPARE(list.indexOf(value(63, 9.0, "x")), 63);
        QCOMPARE(list.size(), EndpointList::maximumEndpoints);
        // The same group as fec is another stream.
        Endpoint fec = value(3, 5.0, "eth0");
        fec.kind = EndpointKind::Fec;
        fec.protocol = QStringLiteral("fec");
        QCOMPARE(list.indexOf(fec), -1);
    }
};

QTEST_APPLESS_MAIN(TestEndpoint)
#include "tst_endpoint.moc"
