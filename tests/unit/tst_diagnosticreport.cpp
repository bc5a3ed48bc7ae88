// The diagnostics report: what it says about endpoints and the network, and what it leaves out.
#include "diagnostics/diagnosticreport.h"

#include <QtTest>

class TestDiagnosticReport : public QObject {
    Q_OBJECT
private slots:
    void multicastRoutes_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("prefixLength");
        QTest::addColumn<bool>("carries");
        QTest::addRow("IPv4 default") << "0.0.0.0" << 0 << true;
        QTest::addRow("224.0.0.0/4") << "224.0.0.0" << 4 << true;
        QTest::addRow("one group") << "239.1.1.1" << 32 << true;
        QTest::addRow("a unicast network") << "192.0.2.0" << 24 << false;
        QTest::addRow("a wider unicast route") << "128.0.0.0" << 2 << false;
        QTest::addRow("IPv6 default") << "::" << 0 << true;
        QTest::addRow("ff00::/8") << "ff00::" << 8 << true;
        QTest::addRow("link-local") << "fe80::" << 64 << false;
    }

    void multicastRoutes()
    {
        QFETCH(QString, destination);
        QFETCH(int, prefixLength);
        QFETCH(bool, carries);
        Platform::RouteEntry route;
        route.destination = QHostAddress(destination);
        route.prefixLength = prefixLength;
        QCOMPARE(carriesMulticast(route), carries);
    }

    void report()
    {
        ReportInput input;
        input.time = QDateTime(QDate(2026, 12, 18), QTime(14, 0), Qt::UTC);
        input.version = QStringLiteral("4.9.1 dfecf2b0");
        input.playing = QStringLiteral("unicast stream https://cdn.example.org/live.m3u8");
        input.status = QStringLiteral("Fell back to unicast");
        input.endpoints = {
            {QStringLiteral("passthrough://239.1.1.1:5004"), QStringLiteral("silent"),
             QStringLiteral("interface eth1 is down")},
            {QStringLiteral("https://cdn.example.org/live.m3u8"), QStringLiteral("playing"), {}},
        };
        NetworkSnapshot::Interface eth1{QStringLiteral("eth1"), QStringLiteral("down multicast"),
                                        {QStringLiteral("192.0.2.10/24")}, {QStringLiteral("239.1.1.1")}};
        input.network.interfaces << eth1;
        input.network.membershipsKnown = true;
        Platform::RouteEntry route;
        route.destination = QHostAddress(QStringLiteral("224.0.0.0"));
        route.prefixLength = 4;
        route.interfaceName = QStringLiteral("eth1");
        input.network.multicastRoutes << route;

        const QString text = diagnosticReport(input);
        for (const char *line : {"Version: 4.9.1 dfecf2b0", "Time: 2026-12-18T14:00:00Z",
                                 "1. passthrough://239.1.1.1:5004: silent (interface eth1 is down)",
                                 "2. https://cdn.example.org/live.m3u8: playing", "eth1: down multicast",
                                 "addresses: 192.0.2.10/24", "multicast groups: 239.1.1.1", "224.0.0.0/4 dev eth1",
                                 "Last statistics: (none)"})
            QVERIFY2(text.contains(QLatin1String(line)), line);

        input.network.membershipsKnown = false;
        QVERIFY(diagnosticReport(input).contains(QLatin1String("multicast memberships not known")));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticReport)
#include "tst_diagnosticreport.moc"
