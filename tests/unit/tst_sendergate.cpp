// One path's sender gate: the address that first delivers an SSRC holds it while it keeps sending;
// the same SSRC from anyone else goes no further.
#include "pipeline/network/sendergate.h"

#include <QtTest>

namespace {
SenderGate::Address ipv4(std::uint8_t last)
{
    SenderGate::Address address;
    address.bytes = {192, 0, 2, last};
    address.size = 4;
    return address;
}

struct Packet {
    std::uint32_t ssrc;
    int sender;       // the last byte of 192.0.2.x; 0: no address known
    std::int64_t atMs;
    bool passes;
};
} // namespace
Q_DECLARE_METATYPE(QVector<Packet>)

class TestSenderGate : public QObject {
    Q_OBJECT
private slots:
    void admit_data()
    {
        QTest::addColumn<QVector<Packet>>("packets");
        const std::int64_t hold = SenderGate::holdMs;
        QTest::addRow("the first sender holds its SSRC")
            << QVector<Packet>{{1, 10, 0, true}, {1, 10, 5, true}, {1, 66, 6, false}, {1, 10, 7, true}};
        QTest::addRow("another SSRC is another stream")
            << QVector<Packet>{{1, 10, 0, true}, {2, 66, 1, true}, {2, 10, 2, false}};
        QTest::addRow("a stranger's packets keep no hold alive")
            << QVector<Packet>{{1, 10, 0, true}, {1, 66, hold - 1, false}, {1, 66, hold, true}, {1, 10, hold + 1, false}};
        QTest::addRow("a sender that keeps sending keeps its hold")
            << QVector<Packet>{{1, 10, 0, true}, {1, 10, hold - 1, true}, {1, 66, 2 * hold - 2, false}};
        QTest::addRow("no address known: passes, holds nothing")
            << QVector<Packet>{{1, 0, 0, true}, {1, 66, 1, true}, {1, 0, 2, true}, {1, 10, 3, false}};
    }
    void admit()
    {
        QFETCH(QVector<Packet>, packets);
        SenderGate gate;
        for (int i = 0; i < packets.size(); ++i) {
            const Packet &packet = packets.at(i);
            const SenderGate::Address from = packet.sender ? ipv4(std::uint8_t(packet.sender)) : SenderGate::Address();
            QVERIFY2(gate.admit(packet.ssrc, from, packet.atMs) == packet.passes, qPrintable(QString::number(i)));
        }
    }

    // A flood of SSRCs makes room from the least recently heard; a stream that keeps sending keeps its hold.
    void holderLimit()
    {
        SenderGate gate;
        QVERIFY(gate.admit(1, ipv4(10), 0));
        for (std::uint32_t ssrc = 100; ssrc < 100 + 10 * SenderGate::holderLimit; ++ssrc) {
            QVERIFY(gate.admit(ssrc, ipv4(66), 1));
            QVERIFY(gate.admit(1, ipv4(10), 1));
        }
        QVERIFY(!gate.admit(1, ipv4(66), 2));
    }
};

QTEST_GUILESS_MAIN(TestSenderGate)
#include "tst_sendergate.moc"
