// RTP reception figures of the readiness check: loss, reordering and duplicates from sequence
// numbers (across their wrap), the RFC 3550 interarrival jitter, and the header reader.
#include "diagnostics/rtpreceptionstats.h"

#include <QtTest>
#include <vector>

Q_DECLARE_METATYPE(std::vector<int>)

namespace {
// A packet every 20 ms, 1800 ticks of a 90 kHz clock apart.
constexpr qint64 packetSpacingUs = 20000;
constexpr quint32 ticksPerPacket = 1800;
constexpr int clockRate = 90000;

// The packets numbered in order of arrival; each keeps the timestamp and arrival time of its
// number, so that only the order differs.
RtpReceptionStats arriving(const std::vector<int> &sequence)
{
    RtpReceptionStats stats;
    for (int number : sequence) {
        const quint16 wire = quint16(number);
        stats.add(wire, quint32(number) * ticksPerPacket, qint64(number) * packetSpacingUs, clockRate);
    }
    return stats;
}

QByteArray rtpPacket(int version, int csrcCount, int payloadType, quint16 sequence, quint32 timestamp, quint32 ssrc,
                     int payloadBytes = 10)
{
    QByteArray packet(12 + 4 * csrcCount + payloadBytes, '\0');
    packet[0] = char((version << 6) | csrcCount);
    packet[1] = char(0x80 | payloadType); // the marker bit set
    qToBigEndian(sequence, packet.data() + 2);
    qToBigEndian(timestamp, packet.data() + 4);
    qToBigEndian(ssrc, packet.data() + 8);
    return packet;
}
} // namespace

class TestRtpReceptionStats : public QObject {
    Q_OBJECT
private slots:
    void sequence_data()
    {
        QTest::addColumn<std::vector<int>>("arrivals");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("lost");
        QTest::addColumn<qint64>("reordered");
        QTest::addColumn<qint64>("duplicated");

        QTest::addRow("in order") << std::vector<int>{1, 2, 3, 4} << 4LL << 0LL << 0LL << 0LL;
        QTest::addRow("one lost") << std::vector<int>{1, 2, 4, 5} << 4LL << 1LL << 0LL << 0LL;
        QTest::addRow("a burst lost") << std::vector<int>{10, 11, 20} << 3LL << 8LL << 0LL << 0LL;
        QTest::addRow("swapped pair") << std::vector<int>{1, 3, 2, 4} << 4LL << 0LL << 1LL << 0LL;
        QTest::addRow("late packet, earlier than the first") << std::vector<int>{5, 6, 4, 7} << 4LL << 0LL << 1LL << 0LL;
        QTest::addRow("duplicate") << std::vector<int>{1, 2, 2, 3} << 4LL << 0LL << 0LL << 1LL;
        QTest::addRow("duplicate of a reordered one") << std::vector<int>{1, 3, 2, 2} << 4LL << 0LL << 1LL << 1LL;
        QTest::addRow("across the wrap") << std::vector<int>{65534, 65535, 65536, 65537} << 4LL << 0LL << 0LL << 0LL;
        QTest::addRow("loss across the wrap") << std::vector<int>{65534, 65537} << 2LL << 2LL << 0LL << 0LL;
        QTest::addRow("reordered across the wrap") << std::vector<int>{65535, 65537, 65536} << 3LL << 0LL << 1LL << 0LL;
        QTest::addRow("nothing") << std::vector<int>{} << 0LL << 0LL << 0LL << 0LL;
    }
    void sequence()
    {
        QFETCH(std::vector<int>, arrivals);
        const RtpReceptionStats stats = arriving(arrivals);
        QTEST(stats.received(), "received");
        QTEST(stats.lost(), "lost");
        QTEST(stats.reordered(), "reordered");
        QTEST(stats.duplicated(), "duplicated");
    }

    // Steady arrivals have no jitter; arrivals alternately on time and 10 ms late settle at
    // 10 ms (each difference is 10 ms); RTP time wrapping past 2^32 changes nothing.
    void jitter_data()
    {
        QTest::addColumn<qint64>("lateUs");
        QTest::addColumn<quint32>("firstTimestamp");
        QTest::addColumn<double>("jitterMs");
        QTest::addRow("steady") << 0LL << 0u << 0.0;
        QTest::addRow("every other 10 ms late") << 10000LL << 0u << 10.0;
        QTest::addRow("steady across the RTP time wrap") << 0LL << 0xffff0000u << 0.0;
        QTest::addRow("late across the RTP time wrap") << 10000LL << 0xffff0000u << 10.0;
    }
    void jitter()
    {
        QFETCH(qint64, lateUs);
        QFETCH(quint32, firstTimestamp);
        RtpReceptionStats stats;
        for (int i = 0; i < 300; ++i)
            stats.add(quint16(i), firstTimestamp + quint32(i) * ticksPerPacket, i * packetSpacingUs + (i % 2) * lateUs,
                      clockRate);
        QFETCH(double, jitterMs);
        QVERIFY2(qAbs(stats.jitterMs() - jitterMs) < 0.01, qPrintable(QString::number(stats.jitterMs())));
    }

    // Each difference moves the estimate by a sixteenth of its distance (RFC 3550 A.8): one packet
    // 16 ms late makes two differences of 16 ms, 1 ms and then 1.9375 ms.
    void jitterGain()
    {
        RtpReceptionStats stats;
        for (int i = 0; i < 12; ++i)
            stats.add(quint16(i), quint32(i) * ticksPerPacket, i * packetSpacingUs + (i == 10 ? 16000 : 0), clockRate);
        QVERIFY2(qAbs(stats.jitterMs() - 1.9375) < 1e-6, qPrintable(QString::number(stats.jitterMs())));
    }

    // FEC packets (no clock rate) count for the sequence but not the jitter.
    void packetsWithoutClockLeaveTheJitter()
    {
        RtpReceptionStats stats;
        for (int i = 0; i < 100; ++i)
            stats.add(quint16(i), 0, i * packetSpacingUs + (i % 2) * 10000, 0);
        QCOMPARE(stats.jitterMs(), 0.0);
        QCOMPARE(stats.received(), 100);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("isRtp");
        QTest::addColumn<int>("payloadType");
        QTest::addColumn<int>("sequence");
        QTest::addRow("MPEG-TS packet") << rtpPacket(2, 0, 33, 4711, 90000, 0xdeadbeef) << true << 33 << 4711;
        QTest::addRow("two CSRCs") << rtpPacket(2, 2, 96, 65535, 1, 7) << true << 96 << 65535;
        QTest::addRow("CSRC list cut off") << rtpPacket(2, 2, 96, 1, 1, 7, 0).left(16) << false << 0 << 0;
        QTest::addRow("version 1") << rtpPacket(1, 0, 96, 1, 1, 7) << false << 0 << 0;
        QTest::addRow("too short") << rtpPacket(2, 0, 96, 1, 1, 7).left(11) << false << 0 << 0;
        QTest::addRow("empty") << QByteArray() << false << 0 << 0;
    }
    void header()
    {
        QFETCH(QByteArray, datagram);
        const std::optional<RtpHeader> header = readRtpHeader(datagram.constData(), datagram.size());
        QTEST(header.has_value(), "isRtp");
        if (!header)
            return;
        QTEST(header->payloadType, "payloadType");
        QTEST(int(header->sequence), "sequence");
    }
};

QTEST_APPLESS_MAIN(TestRtpReceptionStats)
#include "tst_rtpreceptionstats.moc"
