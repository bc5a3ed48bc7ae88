// What a standby endpoint keeps: which RTP packets begin a picture that decodes alone (VP8, and a
// transport stream's video), the program tables, and the store from the last keyframe on, bounded.
#include "pipeline/network/keyframestore.h"

#include <QtTest>

namespace {
QByteArray rtp(int payloadType, const QByteArray &payload, quint8 first = 0x80)
{
    QByteArray packet(12, '\0');
    packet[0] = char(first);
    packet[1] = char(payloadType);
    return packet + payload;
}

// VP8 in RTP: the descriptor's first byte (S = 0x10, X = 0x80), its extension bytes, the frame's.
QByteArray vp8(quint8 descriptor, const QByteArray &extension, quint8 frameByte)
{
    return rtp(96, QByteArray(1, char(descriptor)) + extension + QByteArray(1, char(frameByte)));
}

// One 188-byte transport stream packet: PID, payload unit start, random access (an adaptation
// field of two bytes), and the payload's first bytes.
QByteArray tsPacket(int pid, bool unitStart, bool randomAccess, const QByteArray &payload)
{
    QByteArray packet(188, char(0xff));
    packet[0] = 0x47;
    packet[1] = char((unitStart ? 0x40 : 0) | (pid >> 8 & 0x1f));
    packet[2] = char(pid & 0xff);
    int at = 4;
    if (randomAccess) {
        packet[3] = 0x30;
        packet[4] = 1;
        packet[5] = 0x40;
        at = 6;
    } else {
        packet[3] = 0x10;
    }
    packet.replace(at, payload.size(), payload);
    return packet;
}

const QByteArray videoPes = QByteArray::fromHex("000001e0");
const QByteArray audioPes = QByteArray::fromHex("000001c0");
const QByteArray pmtSection = QByteArray::fromHex("0002b0");
} // namespace

class TestKeyframeStore : public QObject {
    Q_OBJECT
private slots:
    void keyframes_data()
    {
        QTest::addColumn<int>("payload");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("keyframe");
        QTest::addColumn<bool>("tables");
        const int vp8Payload = int(StandbyPayload::Vp8);
        const int ts = int(StandbyPayload::TransportStream);
        QTest::addRow("VP8 keyframe start") << vp8Payload << vp8(0x10, {}, 0x00) << true << false;
        QTest::addRow("VP8 interframe start") << vp8Payload << vp8(0x10, {}, 0x01) << false << false;
        QTest::addRow("VP8 keyframe's later packet") << vp8Payload << vp8(0x00, {}, 0x00) << false << false;
        QTest::addRow("VP8 keyframe, two-byte picture ID")
            << vp8Payload << vp8(0x90, QByteArray::fromHex("80" "8123"), 0x00) << true << false;
        QTest::addRow("VP8 interframe, one-byte picture ID and TL0PICIDX")
            << vp8Payload << vp8(0x90, QByteArray::fromHex("c0" "12" "07"), 0x01) << false << false;
        QTest::addRow("ULP FEC packet") << vp8Payload << rtp(100, QByteArray::fromHex("1000")) << false << false;
        QTest::addRow("VP8 behind CSRC and extension")
            << vp8Payload << rtp(96, QByteArray::fromHex("00000001" "bede0001" "11223344" "10" "00"), 0x91) << true << false;
        QTest::addRow("too short for RTP") << vp8Payload << QByteArray::fromHex("8060") << false << false;
        QTest::addRow("TS video keyframe")
            << ts << rtp(33, tsPacket(256, false, false, {}) + tsPacket(256, true, true, videoPes)) << true << false;
        QTest::addRow("TS video frame without random access") << ts << rtp(33, tsPacket(256, true, false, videoPes)) << false << false;
        QTest::addRow("TS audio frame, random access") << ts << rtp(33, tsPacket(257, true, true, audioPes)) << false << false;
        QTest::addRow("TS PAT") << ts << rtp(33, tsPacket(0, true, false, QByteArray::fromHex("0000b0"))) << false << true;
        QTest::addRow("TS PMT") << ts << rtp(33, tsPacket(4096, true, false, pmtSection)) << false << true;
        QTest::addRow("TS out of step") << ts << rtp(33, QByteArray(188, '\0')) << false << false;
    }
    void keyframes()
    {
        QFETCH(int, payload);
        QFETCH(QByteArray, packet);
        QFETCH(bool, keyframe);
        QFETCH(bool, tables);
        QCOMPARE(startsKeyframe(StandbyPayload(payload), packet), keyframe);
        QCOMPARE(carriesProgramTables(packet), tables);
    }

    void keepsFromTheLastKeyframe()
    {
        KeyframeStore store(StandbyPayload::Vp8, 10000);
        const QByteArray key = vp8(0x10, {}, 0x00);
        const QByteArray next = vp8(0x10, {}, 0x01);
        store.add(next, 1);
        QVERIFY(store.packets().empty()); // nothing decodes before a keyframe
        store.add(key, 2);
        store.add(next, 3);
        store.add(key + "x", 4);
        store.add(next, 5);
        const std::vector<StoredPacket> kept = store.packets();
        QCOMPARE(int(kept.size()), 2);
        QCOMPARE(kept.front().data, key + "x");
        QCOMPARE(kept.front().arrivalUs, 4);
        QCOMPARE(kept.back().arrivalUs, 5);
        QCOMPARE(store.datagrams(), 5);
    }

    void transportStreamTablesFirst()
    {
        KeyframeStore store(StandbyPayload::TransportStream, 10000);
        const QByteArray pat = rtp(33, tsPacket(0, true, false, QByteArray::fromHex("0000b0")));
        const QByteArray pmt = rtp(33, tsPacket(4096, true, false, pmtSection));
        const QByteArray key = rtp(33, tsPacket(256, true, true, videoPes));
        store.add(pat, 1);
        store.add(pmt, 2);
        store.add(key, 3);
        store.add(pat, 4); // after the keyframe: among the packets it leads, in the order they came
        std::vector<qint64> order;
        for (const StoredPacket &packet : store.packets())
            order.push_back(packet.arrivalUs);
        QCOMPARE(order, (std::vector<qint64>{1, 2, 3, 4}));
        store.add(pmt, 5);
        store.add(pat, 6);
        store.add(key, 7); // the tables just before this keyframe lead it
        order.clear();
        for (const StoredPacket &packet : store.packets())
            order.push_back(packet.arrivalUs);
        QCOMPARE(order, (std::vector<qint64>{5, 6, 7}));
    }

    void boundedUntilTheNextKeyframe()
    {
        const QByteArray key = vp8(0x10, {}, 0x00);
        const QByteArray next = vp8(0x10, {}, 0x01) + QByteArray(100, 'p');
        KeyframeStore store(StandbyPayload::Vp8, 3 * next.size());
        store.add(key, 1);
        for (int i = 0; i < 3; ++i)
            store.add(next, 2 + i);
        QVERIFY2(store.packets().empty(), "a keyframe too far back is given up");
        store.add(next, 9);
        QVERIFY(store.packets().empty());
        store.add(key, 10);
        QCOMPARE(int(store.packets().size()), 1);
        QVERIFY(store.bytes() <= 3 * next.size());
    }
};

QTEST_GUILESS_MAIN(TestKeyframeStore)
#include "tst_keyframestore.moc"
