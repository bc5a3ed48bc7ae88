// Why a stream is silent: the cause drawn from the facts of the machine, and the parsers of the
// Linux tables those facts come from.
#include "diagnostics/silencecause.h"
#include "platform/networkstate.h"

#include <QtTest>

// Checks how the cause of a silent stream is drawn from facts about the machine, and how the Linux
// tables are parsed that give such facts. The cause tests begin with a healthy machine, change a
// few facts, and compare the wording and the setup flag that come out. Traffic is given as rates a
// second, which readings() turns into rising counters like the kernel's, so a case reads as
// numbers such as 143 datagrams in and 3 handed on. The parser test needs no machine state, as it
// feeds in short tables as text. The declaration here lets Qt Test keep the facts in a data
// column.
Q_DECLARE_METATYPE(SilenceFacts)

namespace {
// A machine's traffic over a silence, as the kernel counts it, each a second: multicast past
// routing, datagrams handed on past the input hook (unicast too), dropped by the reverse-path
// filter, and the packets the interface received.
struct Traffic {
    // A firewall shows as this rate running well ahead of handedOn.
    qint64 routed = 0;
    // Includes unicast, so it may exceed routed, and it can hide a part of what was dropped.
    qint64 handedOn = 0;
    qint64 reversePathDrops = 0;
    // Puts a bound on the blame: drops that exceed what this interface received belong to another
    // one.
    qint64 received = 0;
};

// Readings a second apart over a silence of `seconds`, counters starting well above zero. The
// multicast count of reading i is taken lateMs.value(i) after its first count of what was handed
// on (a reader held up between the two files), and the second count of it with the multicast one.
QList<CounterReading> readings(const Traffic &traffic, int seconds, const QList<int> &lateMs = {})
{
    // Turns a rate into the counter's value at time t: 143 a second reads 1000286 after 2 s. A
    // rate of 0 gives a counter that is known and stands still, which is not the same as an unset
    // one.
    const auto at = [](qint64 perSecond, double t) { return std::optional<quint64>(quint64(1000000 + perSecond * t)); };
    QList<CounterReading> list;
    // Both ends count: 5 seconds give six readings and so five stretches between them, 1 second
    // gives two readings and a single stretch.
    for (int i = 0; i <= seconds; ++i) {
        // value() gives 0 past the end of the list, so an empty list means readings that are all
        // on time.
        const double late = lateMs.value(i) / 1000.0;
        CounterReading reading;
        reading.atSeconds = i;
        // The two counts of what was handed on enclose the multicast count in time. At 600 a
        // second and 900 ms late, the multicast count is 540 ahead of this one but equal to
        // handedOnAfter, so the delay can be told from a loss.
        reading.counters.handedOnBefore = at(traffic.handedOn, i);
        reading.counters.multicastPacketsIn = at(traffic.routed, i + late);
        reading.counters.handedOnAfter = at(traffic.handedOn, i + late);
        reading.counters.reversePathDrops = at(traffic.reversePathDrops, i);
        reading.interfacePackets = at(traffic.received, i);
        list << reading;
    }
    return list;
}

// Joined on a working eth0 at 14:00:03, silent 5 s since, no stream ever heard, the reverse-path
// filter off, the kernel's counters moving with the chatter of a network (three multicast
// datagrams a second, all of them handed on): nothing to blame.
SilenceFacts healthy()
{
    SilenceFacts facts;
    facts.group = QStringLiteral("239.1.1.1");
    facts.routeToGroup = true;
    facts.interfaceName = QStringLiteral("eth0");
    facts.interfaceExists = true;
    facts.interfaceUp = true;
    facts.interfaceRunning = true;
    facts.interfaceHasAddress = true;
    facts.joined = true;
    // Turns up as 14:00:03 in the expected texts.
    facts.silentSince = QTime(14, 0, 3);
    // Known to be off, which differs from unset, where the setting could not be read.
    facts.reversePathFilterOn = false;
    // Multicast past routing and datagrams handed on rise alike, so nothing is missing between
    // them.
    facts.readings = readings({3, 3, 0, 5}, 5);
    return facts;
}

// Applies one case's change to a fresh healthy machine, so a row names only what differs and no
// row affects the next. It is a template so that each lambda can be passed as it is.
template <typename Change>
SilenceFacts healthyBut(Change change)
{
    SilenceFacts facts = healthy();
    change(facts);
    return facts;
}
} // namespace

class TestSilenceCause : public QObject {
    Q_OBJECT
private slots:
    // The decision over what changed during the silence. A stopped sender is never blamed on a
    // firewall or on the network, whatever the link carried before or carries beside it.
    void cause_data()
    {
        QTest::addColumn<SilenceFacts>("facts");
        QTest::addColumn<QString>("text");
        // True where the machine's own setup is at fault: its route, or an interface that is
        // missing, off, without link or without address. A group not joined does not count as
        // such.
        QTest::addColumn<bool>("setup");

        const QString neverArrived = QStringLiteral("joined on eth0 at 14:00:03, no packet of this group has reached the interface");
        const QString stopped = QStringLiteral("no packets since 14:00:03 (the sender stopped or the network stopped forwarding)");
        const QString unknown = QStringLiteral("no packets (the sender may be silent)");
        const QString firewall = QStringLiteral("packets reach eth0 but the system drops them (a firewall rule)");
        const QString reversePath = QStringLiteral("packets reach eth0 but the system drops them (reverse-path filter)");
        QTest::addRow("joined, nothing came") << healthy() << neverArrived << false;
        // The facts are those of the row above but for heard, which alone turns "never reached"
        // into "stopped".
        QTest::addRow("stream stopped") << healthyBut([](SilenceFacts &f) { f.heard = true; }) << stopped << false;
        QTest::addRow("stream stopped, busy link: other groups and unicast handed on")
            << healthyBut([](SilenceFacts &f) {
                   // With unicast added, more is handed on (2700) than multicast came in (2500),
                   // so there is no shortfall to blame on a firewall.
                   f.heard = true;
                   f.readings = readings({2500, 2700, 0, 2700}, 5);
               })
            << stopped << false;
        // The readiness check's silent group beside its live ones, whose programs read late: what
        // is handed on counts as it arrives, not as it is read.
        QTest::addRow("nothing came, live groups beside")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({600, 600, 0, 600}, 4); }) << neverArrived << false;
        // 150 multicast datagrams a second are plenty, but all of them are handed on: the volume
        // by itself is no sign of a drop.
        QTest::addRow("nothing came, a floor's IGMP leaves and the queries they bring")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({150, 150, 0, 190}, 4); }) << neverArrived << false;
        // Each reading is 100 ms later than the one before, so the multicast count covers 1.1 s a
        // stretch and rises by 660 while handedOnBefore rises by 600. The 60 between them were
        // never dropped.
        QTest::addRow("nothing came, readings drifting out of step beside live groups")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({600, 600, 0, 600}, 4, {0, 100, 200, 300, 400}); })
            << neverArrived << false;
        // Only the last reading is late. Its stretch covers 1.9 s of multicast, 1140 datagrams,
        // against 600 in handedOnBefore.
        QTest::addRow("nothing came, the last reading held up") << healthyBut([](SilenceFacts &f) {
            f.readings = readings({600, 600, 0, 600}, 4, {0, 0, 0, 0, 900});
        }) << neverArrived << false;
        QTest::addRow("no route, no interface named") << healthyBut([](SilenceFacts &f) {
            f.routeToGroup = false;
            f.interfaceName.clear();
            f.interfaceExists = false;
        }) << "no network route for multicast on this machine" << true;
        // Naming an interface settles where to join, so the missing route is no longer the cause.
        QTest::addRow("no route but an interface named")
            << healthyBut([](SilenceFacts &f) { f.routeToGroup = false; }) << neverArrived << false;
        QTest::addRow("named interface missing") << healthyBut([](SilenceFacts &f) {
            f.interfaceName = QStringLiteral("eth9");
            f.interfaceExists = false;
        }) << "interface eth9 does not exist" << true;
        // An interface that is off is not running either; being switched off has to be reported
        // ahead of the missing link.
        QTest::addRow("switched off here") << healthyBut([](SilenceFacts &f) {
            f.interfaceUp = false;
            f.interfaceRunning = false;
        }) << "interface eth0 is switched off" << true;
        // Up but not running: switched on here, with no link.
        QTest::addRow("no carrier: the far end is down")
            << healthyBut([](SilenceFacts &f) { f.interfaceRunning = false; })
            << "interface eth0 is down (no link: its cable or the far end)" << true;
        QTest::addRow("no address") << healthyBut([](SilenceFacts &f) { f.interfaceHasAddress = false; })
                                    << "interface eth0 has no address" << true;
        // The text names the group as well as the interface, and the counters play no part in it.
        QTest::addRow("not joined") << healthyBut([](SilenceFacts &f) { f.joined = false; })
                                    << "the group 239.1.1.1 is not joined on eth0" << false;
        // 140 drops a second with the filter on, and 145 packets received on the interface to
        // account for them.
        QTest::addRow("reverse-path filter drops a stream") << healthyBut([](SilenceFacts &f) {
            f.reversePathFilterOn = true;
            f.readings = readings({3, 3, 140, 145}, 5);
        }) << reversePath << false;
        // The same traffic as in the row above. The drop counter covers the whole machine, so with
        // the filter off on this interface the drops must be another's.
        QTest::addRow("reverse-path drops, the filter off here (another interface's)")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({3, 3, 140, 145}, 5); }) << neverArrived << false;
        // Two drops a second, ten over the silence, are too few to be the missing stream.
        QTest::addRow("reverse-path filter drops a stray sender's few") << healthyBut([](SilenceFacts &f) {
            f.reversePathFilterOn = true;
            f.readings = readings({3, 3, 2, 5}, 5);
        }) << neverArrived << false;
        // Of 143 multicast datagrams a second at most 3 are handed on, so 140 go missing, and the
        // interface received enough for them to be its own.
        QTest::addRow("a stream's worth past routing, none handed on")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({143, 3, 0, 145}, 5); }) << firewall << false;
        // Drops that are going on now outrank the fact that the stream was heard before.
        QTest::addRow("dropped on input after a stream played") << healthyBut([](SilenceFacts &f) {
            f.heard = true;
            f.readings = readings({143, 3, 0, 145}, 5);
        }) << firewall << false;
        // Even if all 80 handed on were multicast, 63 a second would still be missing.
        QTest::addRow("dropped on input, unicast handed on beside")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({143, 80, 0, 220}, 5); }) << firewall << false;
        // Only 5 a second are missing here, which is not enough to call it a stream.
        QTest::addRow("dropped on input, only less than a stream's worth (a firewalled announcement)")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({8, 3, 0, 10}, 5); }) << neverArrived << false;
        // 140 a second go missing, but this interface received only 4, so they came in elsewhere.
        QTest::addRow("dropped on input, but not what this interface received (another's)")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({143, 3, 0, 4}, 5); }) << neverArrived << false;
        QTest::addRow("dropped on input in one burst, not through the silence") << healthyBut([](SilenceFacts &f) {
            f.readings = readings({3, 3, 0, 5}, 5);
            // Adds 400 datagrams that were not handed on to the stretch between the second and
            // third readings; the other stretches keep their quiet 3 a second.
            f.readings[2].counters.multicastPacketsIn = *f.readings[2].counters.multicastPacketsIn + 400;
            // Counters only ever add up, so the later readings have to carry the 400 as well.
            for (int i = 3; i < f.readings.size(); ++i)
                f.readings[i].counters.multicastPacketsIn = *f.readings[i].counters.multicastPacketsIn + 400;
            f.readings[2].interfacePackets = *f.readings[2].interfacePackets + 400;
        }) << neverArrived << false;
        // The rates that mean a firewall over five stretches are not enough over a single one.
        QTest::addRow("dropped on input over one stretch only")
            << healthyBut([](SilenceFacts &f) { f.readings = readings({143, 3, 0, 145}, 1); }) << neverArrived << false;
        QTest::addRow("a reading without the counters")
            << healthyBut([](SilenceFacts &f) {
                   f.readings = readings({143, 3, 0, 145}, 5);
                   // One unset count among six readings is enough to withhold the firewall
                   // verdict, although the other stretches still show 140 missing a second.
                   f.readings[3].counters.handedOnAfter.reset();
               })
            << neverArrived << false;
        // Without knowing that the group is joined, the text must not say that it was.
        QTest::addRow("membership unknown") << healthyBut([](SilenceFacts &f) { f.joined.reset(); }) << unknown << false;
        QTest::addRow("counters not watched")
            << healthyBut([](SilenceFacts &f) { f.readings.clear(); }) << neverArrived << false;
        // Having heard the stream is enough for "stopped", even with membership, filter and
        // counters all unknown.
        QTest::addRow("counters unknown (Windows), stream stopped") << healthyBut([](SilenceFacts &f) {
            f.heard = true;
            f.joined.reset();
            f.reversePathFilterOn.reset();
            f.readings = readings({}, 5);
            // Replaces the counters with unset ones and leaves the interface's packet count in
            // place.
            for (CounterReading &reading : f.readings)
                reading.counters = Platform::IpCounters();
        }) << stopped << false;
        QTest::addRow("counters unknown (Windows), nothing came") << healthyBut([](SilenceFacts &f) {
            f.joined.reset();
            f.reversePathFilterOn.reset();
            f.readings.clear();
        }) << unknown << false;
    }

    void cause()
    {
        QFETCH(SilenceFacts, facts);
        QFETCH(QString, text);
        QFETCH(bool, setup);
        // The cause alone does not carry the details; the text takes the interface, group and time
        // from the same facts.
        const SilenceCause cause = silenceCause(facts);
        QCOMPARE(silenceCauseText(cause, facts).english(), text);
        QCOMPARE(isSetupCause(cause), setup);
    }

    // Addresses in /proc are the bytes in memory order printed as a native number.
    void linuxTables()
    {
        using namespace Platform::LinuxTables;
        const QList<Platform::RouteEntry> routes = parseIpv4Routes(
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
            "eth1\t000000E0\t00000000\t0001\t0\t0\t0\t000000F0\t0\t0\t0\n"
            "eth2\t0000000A\t00000000\t0200\t0\t0\t0\t000000FF\t0\t0\t0\n");
        // The eth2 row is left out, as its flags 0200 lack the lowest bit, which marks a route as
        // up. The size is checked first because a failure returns before at() could run past the
        // end.
        QCOMPARE(routes.size(), 2);
        QCOMPARE(routes.at(0).gateway, QHostAddress(QStringLiteral("192.0.2.1")));
        QCOMPARE(routes.at(0).prefixLength, 0);
        QCOMPARE(routes.at(1).destination, QHostAddress(QStringLiteral("224.0.0.0")));
        QCOMPARE(routes.at(1).prefixLength, 4);
        QCOMPARE(routes.at(1).interfaceName, QStringLiteral("eth1"));
        // A gateway of zeros means that the network is reached directly, and it reads as a null
        // address.
        QVERIFY(routes.at(1).gateway.isNull());

        // IPv6 addresses are printed byte by byte, so unlike the IPv4 ones they need no
        // reordering. The lo row goes the way of eth2 above: its flags 00200200 lack the up bit.
        const QList<Platform::RouteEntry> routes6 = parseIpv6Routes(
            "ff000000000000000000000000000000 08 00000000000000000000000000000000 00 "
            "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
            "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
            "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n");
        QCOMPARE(routes6.size(), 1);
        QCOMPARE(routes6.at(0).destination, QHostAddress(QStringLiteral("ff00::")));
        QCOMPARE(routes6.at(0).prefixLength, 8);

        // The interface stands only on the device line, and the indented group lines below belong
        // to it until the next device line. Two groups on lo and one on eth0 make three entries.
        const QList<Platform::MulticastMembership> igmp =
            parseIgmp("Idx\tDevice    : Count Querier\tGroup    Users Timer\tReporter\n"
                      "1\tlo        :     2      V3\n"
                      "\t\t\t\t010101EF     1 0:00000000\t\t0\n"
                      "\t\t\t\t010000E0     1 0:00000000\t\t0\n"
                      "4\teth0      :     1      V3\n"
                      "\t\t\t\t020101EF     1 0:00000000\t\t1\n");
        QCOMPARE(igmp.size(), 3);
        QCOMPARE(igmp.at(0).interfaceName, QStringLiteral("lo"));
        QCOMPARE(igmp.at(0).group, QHostAddress(QStringLiteral("239.1.1.1")));
        QCOMPARE(igmp.at(2).interfaceName, QStringLiteral("eth0"));
        QCOMPARE(igmp.at(2).group, QHostAddress(QStringLiteral("239.1.1.2")));

        // Here every line carries its interface and its group together.
        const QList<Platform::MulticastMembership> igmp6 =
            parseIgmp6("2    eth0            ff0e0000000000000000000000000101     1 00000004 0\n");
        QCOMPARE(igmp6.size(), 1);
        QCOMPARE(igmp6.at(0).group, QHostAddress(QStringLiteral("ff0e::101")));

        // Included senders only; numbers read as the addresses they print.
        const QList<Platform::MulticastMembership> mcfilter =
            parseMcfilter("Idx Device        MCA        SRC    INC    EXC\n"
                          "  2   eth0 0xe8010101 0xc0000201      1      0\n"
                          "  2   eth0 0xe8010102 0xc0000202      0      1\n");
        // The second row counts 0 under INC and 1 under EXC: its sender is shut out, so it is no
        // membership. In the first, e8 is 232, read from the left.
        QCOMPARE(mcfilter.size(), 1);
        QCOMPARE(mcfilter.at(0).interfaceName, QStringLiteral("eth0"));
        QCOMPARE(mcfilter.at(0).group, QHostAddress(QStringLiteral("232.1.1.1")));
        QCOMPARE(mcfilter.at(0).source, QHostAddress(QStringLiteral("192.0.2.1")));
        const QList<Platform::MulticastMembership> mcfilter6 = parseMcfilter6(
            "Idx Device                Multicast Address                   Source Address    INC    EXC\n"
            "  2 eth0    ff3e0000000000000000000000000001 20010db8000000000000000000000001     1     0\n");
        QCOMPARE(mcfilter6.size(), 1);
        QCOMPARE(mcfilter6.at(0).group, QHostAddress(QStringLiteral("ff3e::1")));
        QCOMPARE(mcfilter6.at(0).source, QHostAddress(QStringLiteral("2001:db8::1")));

        const QByteArray netstat = "TcpExt: SyncookiesSent IPReversePathFilter\nTcpExt: 0 17\n"
                                   "IpExt: InNoRoutes InMcastPkts\nIpExt: 0 1234\n";
        // The names stand on one line and the values on the next with the same prefix, so a value
        // is found by its column: the second name goes with 17, not with 0.
        QCOMPARE(pairedCounter(netstat, "TcpExt", "IPReversePathFilter"), std::optional<quint64>(17));
        QCOMPARE(pairedCounter(netstat, "IpExt", "InMcastPkts"), std::optional<quint64>(1234));
        // A name that is not listed gives no value, which must stay distinct from a counter at
        // zero.
        QVERIFY(!pairedCounter(netstat, "IpExt", "Absent"));
        const QByteArray dev = "Inter-|   Receive\n face |bytes    packets errs\n"
                               "    lo:    1000      10    0    0\n  eth0: 8000 77 0 0\n";
        // Packets are the second number after the colon, so eth0 gives 77 and not its 8000 bytes.
        // The columns are padded unevenly, and the two heading lines yield no entry.
        const QHash<QString, quint64> received = receivedPackets(dev);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.value(QStringLiteral("eth0")), quint64(77));
        QCOMPARE(received.value(QStringLiteral("lo")), quint64(10));
    }
};

// Runs with a plain QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSilenceCause)
#include "tst_silencecause.moc"
