// CEA-708 captions: caption channel packets and service blocks, the window commands, the pen and
// the format effectors, the character sets, and the caption data layouts that reach the decoder.
#include "pipeline/captions/cea708decoder.h"

#include <QtTest>
#include <cstring>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

// Window 0 (or n) visible (or hidden), anchored 10 rows down, of the given rows and 32 columns.
Bytes defineWindow(int rows, bool visible = true, int window = 0, int anchor = 10)
{
    return {std::uint8_t(0x98 + window), std::uint8_t(visible ? 0x38 : 0x18), std::uint8_t(anchor), 0x00,
            std::uint8_t(rows - 1), 0x1F, 0x00};
}

Bytes text(const char *latin1)
{
    return Bytes(latin1, latin1 + std::strlen(latin1));
}

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A service block of service (up to 31 bytes; an extended header above 6).
Bytes block(int service, const Bytes &data)
{
    Bytes header = service < 7 ? Bytes{std::uint8_t((service << 5) | data.size())}
                               : Bytes{std::uint8_t(0xE0 | data.size()), std::uint8_t(service)};
    return header + data;
}

// Feeds blocks as one caption channel packet, the header first, two bytes to a pair.
bool feedPacket(Cea708Decoder &decoder, Bytes blocks)
{
    if (blocks.size() % 2 == 0)
        blocks.push_back(0); // a null block to whole pairs
    const Bytes packet = Bytes{std::uint8_t(((blocks.size() + 1) / 2) & 0x3F)} + blocks;
    bool changed = false;
    for (std::size_t at = 0; at < packet.size(); at += 2)
        changed = decoder.addPair(at == 0, packet[at], packet[at + 1]) || changed;
    return changed;
}

QString shown(const QVector<Bytes> &blocksOfService1)
{
    Cea708Decoder decoder;
    for (const Bytes &data : blocksOfService1)
        feedPacket(decoder, block(1, data));
    return decoder.text(1);
}
} // namespace

Q_DECLARE_METATYPE(QVector<Bytes>)

class TestCea708Decoder : public QObject {
    Q_OBJECT
private slots:
    void commands_data()
    {
        QTest::addColumn<QVector<Bytes>>("blocks");
        QTest::addColumn<QString>("expected");
        const Bytes window = defineWindow(2);
        QTest::addRow("text in a visible window") << QVector<Bytes>{window + text("Hello world")} << "Hello world";
        QTest::addRow("no window: nothing") << QVector<Bytes>{text("Hello")} << "";
        QTest::addRow("hidden until displayed")
            << QVector<Bytes>{defineWindow(2, false) + text("Later")} << "";
        QTest::addRow("DisplayWindows") << QVector<Bytes>{defineWindow(2, false) + text("Later"), {0x89, 0x01}}
                                        << "Later";
        QTest::addRow("HideWindows") << QVector<Bytes>{window + text("Gone"), {0x8A, 0x01}} << "";
        QTest::addRow("ToggleWindows twice") << QVector<Bytes>{window + text("Back"), {0x8B, 0x01, 0x8B, 0x01}}
                                             << "Back";
        QTest::addRow("ClearWindows") << QVector<Bytes>{window + text("Old"), {0x88, 0x01}, text("New")} << "New";
        QTest::addRow("DeleteWindows: no window to write to")
            << QVector<Bytes>{window + text("Old"), {0x8C, 0x01}, text("New")} << "";
        QTest::addRow("Reset") << QVector<Bytes>{window + text("Old"), {0x8F}} << "";
        QTest::addRow("redefinition keeps the text") << QVector<Bytes>{window + text("Kept"), window} << "Kept";
        QTest::addRow("carriage return: the next row") << QVector<Bytes>{window + text("One\rTwo")} << "One\nTwo";
        QTest::addRow("carriage return on the last row rolls up")
            << QVector<Bytes>{window + text("One\rTwo\rThree")} << "Two\nThree";
        QTest::addRow("backspace") << QVector<Bytes>{window + text("Helpx\bo")} << "Helpo";
        QTest::addRow("form feed clears") << QVector<Bytes>{window + text("Old\fNew")} << "New";
        QTest::addRow("horizontal carriage return clears the row")
            << QVector<Bytes>{window + text("One\rOld") + Bytes{0x0E} + text("New")} << "One\nNew";
        QTest::addRow("SetPenLocation") << QVector<Bytes>{window + Bytes{0x92, 0x01, 0x04} + text("Low")} << "Low";
        QTest::addRow("SetPenLocation beyond the window: its last row")
            << QVector<Bytes>{window + Bytes{0x92, 0x0E, 0x00} + text("B"), Bytes{0x92, 0x00, 0x00} + text("A")}
            << "A\nB";
        QTest::addRow("text beyond the last column is dropped")
            << QVector<Bytes>{window + text("abcdefghijklmnopqrstuvw"), text("xyz0123456789")}
            << "abcdefghijklmnopqrstuvwxyz012345";
        QTest::addRow("attributes are skipped with their parameters")
            << QVector<Bytes>{window + Bytes{0x90, 0x00, 0x00, 0x91, 0x3F, 0x00, 0x00, 0x97, 0, 0, 0, 0} + text("Plain")}
            << "Plain";
        QTest::addRow("a command cut off at the block's end") << QVector<Bytes>{window + text("Hi") + Bytes{0x92, 0x01}}
                                                              << "Hi";
        QTest::addRow("two windows, top to bottom")
            << QVector<Bytes>{defineWindow(1, true, 1, 60) + text("Lower"), defineWindow(1, true, 0, 5) + text("Upper")}
            << "Upper\nLower";
        QTest::addRow("SetCurrentWindow") << QVector<Bytes>{defineWindow(1, true, 1, 60) + text("B"),
                                                            defineWindow(1, true, 0, 5) + text("A") + Bytes{0x81} + text("b")}
                                          << "A\nBb";
    }
    void commands()
    {
        QFETCH(QVector<Bytes>, blocks);
        QFETCH(QString, expected);
        QCOMPARE(shown(blocks), expected);
    }

    void characters_data()
    {
        QTest::addColumn<Bytes>("codes");
        QTest::addColumn<QString>("expected");
        QTest::addRow("G0") << text("A~") << "A~";
        QTest::addRow("G0 music note") << Bytes{0x7F} << QString(QChar(0x266A));
        QTest::addRow("G1 Latin-1") << Bytes{0xE9, 0xF1} << QString::fromUtf8("éñ");
        QTest::addRow("G2 through EXT1") << Bytes{0x10, 0x39, 0x10, 0x25} << QString::fromUtf8("™…");
        QTest::addRow("G2 transparent space") << Bytes{'a', 0x10, 0x20, 'b'} << "a b";
        QTest::addRow("G3 caption logo") << Bytes{0x10, 0xA0} << QString(QChar(0x33C4));
        QTest::addRow("C2 and C3 codes skipped with their bytes")
            << Bytes{0x10, 0x08, 'x', 0x10, 0x18, 'x', 'x', 'x', 0x10, 0x80, 'x', 'x', 'x', 'x', 'A'} << "A";
        QTest::addRow("C0 codes with parameters") << Bytes{0x11, 'x', 0x19, 'x', 'x', 'B'} << "B";
        QTest::addRow("P16") << Bytes{0x18, 0x4E, 0x2D} << QString(QChar(0x4E2D));
    }
    void characters()
    {
        QFETCH(Bytes, codes);
        QFETCH(QString, expected);
        QCOMPARE(shown({defineWindow(1) + codes}), expected);
    }

    // Services keep windows of their own; those above 6 are skipped; the packets' framing.
    void servicesAndPackets()
    {
        Cea708Decoder decoder;
        QVERIFY(!decoder.carries(1));
        QVERIFY(feedPacket(decoder, block(1, defineWindow(1) + text("English")) + block(2, defineWindow(1) + text("Espanol"))
                                        + block(9, defineWindow(1) + text("Nine"))));
        QCOMPARE(decoder.text(1), QStringLiteral("English"));
        QCOMPARE(decoder.text(2), QStringLiteral("Espanol"));
        QVERIFY(decoder.carries(2));
        QVERIFY(!decoder.carries(3));
        QCOMPARE(decoder.text(9), QString());

        // Pairs of a packet whose start was not seen change nothing.
        QVERIFY(!decoder.addPair(false, 0x22, 0x88));
        QVERIFY(!decoder.addPair(false, 0x01, 0x00));
        QCOMPARE(decoder.text(1), QStringLiteral("English"));
        // A packet cut short by the next start is dropped.
        QVERIFY(!decoder.addPair(true, 0x05, 0x22));
        QVERIFY(!decoder.addPair(false, 0x88, 0x01));
        QVERIFY(feedPacket(decoder, block(1, text("!"))));
        QCOMPARE(decoder.text(1), QStringLiteral("English!"));

        // Size code 0: a packet of 64 pairs, 127 bytes after its header.
        Bytes blocks;
        for (int i = 0; i < 4; ++i)
            blocks = blocks + block(3, i == 0 ? defineWindow(1) + Bytes(20, 'a') : Bytes(20, 'b'));
        blocks.resize(127, 0);
        blocks[blocks.size() - 1] = 0;
        bool changed = false;
        const Bytes packet = Bytes{0x00} + blocks;
        for (std::size_t at = 0; at < packet.size(); at += 2)
            changed = decoder.addPair(at == 0, packet[at], packet[at + 1]) || changed;
        QVERIFY(changed);
        QCOMPARE(decoder.text(3), QString(20, 'a') + QString(12, 'b'));
    }

    // cc_data triplets: only valid ones of cc_type 3 and 2 reach the decoder; a caption
    // distribution packet's cc_data section does the same.
    void layouts()
    {
        const Bytes data = block(1, defineWindow(1) + text("Hi"));
        Bytes packet = Bytes{std::uint8_t(((data.size() + 2) / 2) & 0x3F)} + data;
        if (packet.size() % 2)
            packet.push_back(0);
        Bytes ccData{0xFC, 0x94, 0x2C, 0xF9, 0x00, 0x00}; // a CEA-608 pair and an invalid one
        for (std::size_t at = 0; at < packet.size(); at += 2)
            ccData = ccData + Bytes{std::uint8_t(at == 0 ? 0xFF : 0xFE), packet[at], packet[at + 1]};
        Cea708Decoder decoder;
        QVERIFY(feedCea708Data(decoder, CaptionLayout::Cea708CcData, ccData.data(), ccData.size()));
        QCOMPARE(decoder.text(1), QStringLiteral("Hi"));

        const std::size_t count = ccData.size() / 3;
        Bytes cdp{0x96, 0x69, std::uint8_t(7 + 2 + ccData.size() + 4), 0x4F, 0x43, 0x00, 0x01,
                  0x72, std::uint8_t(0xE0 | count)};
        cdp = cdp + ccData + Bytes{0x74, 0x00, 0x01, 0x00};
        Cea708Decoder fromCdp;
        QVERIFY(feedCea708Data(fromCdp, CaptionLayout::Cea708Cdp, cdp.data(), cdp.size()));
        QCOMPARE(fromCdp.text(1), QStringLiteral("Hi"));
        QVERIFY(!feedCea708Data(fromCdp, CaptionLayout::Cea608Raw, ccData.data(), ccData.size()));
    }
};

QTEST_GUILESS_MAIN(TestCea708Decoder)
#include "tst_cea708decoder.moc"
