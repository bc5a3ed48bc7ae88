// Closed captions: the CC1 decoder's caption modes, characters and channels, and the caption data
// layouts that reach it.
#include "pipeline/captions/cea608decoder.h"

#include <QtTest>
#include <vector>

namespace {
using Pair = std::pair<std::uint8_t, std::uint8_t>;

// Sets the top bit where the count of ones is even, giving the odd parity of CEA-608: 0x20 has one
// bit and stays, 0x14 has two and becomes 0x94, 0x00 becomes 0x80. Expects a byte of seven bits,
// with the top one clear.
std::uint8_t withParity(std::uint8_t byte)
{
    int ones = 0;
    // Each round clears the lowest set bit, so the loop runs once per one in the byte.
    for (std::uint8_t rest = byte; rest; rest &= std::uint8_t(rest - 1))
        ++ones;
    return ones % 2 ? byte : std::uint8_t(byte | 0x80);
}

// A caption script: commands by their names (sent twice, as encoders do; "CC2:" sends one on
// channel 2), "PACn" an address of row n, "raw:XX YY" one pair as is, any other token its
// characters, two to a pair.
std::vector<Pair> script(const QStringList &tokens)
{
    // These are second bytes; the first is 0x14 for all of them. Parity is added at the end of the
    // function.
    static const QHash<QString, int> commands{{"RCL", 0x20}, {"BS", 0x21}, {"DER", 0x24}, {"RU2", 0x25},
                                              {"RU3", 0x26}, {"RDC", 0x29}, {"TR", 0x2A},  {"EDM", 0x2C},
                                              {"CR", 0x2D},  {"ENM", 0x2E}, {"EOC", 0x2F}};
    // Rows 1, 14 and 15 are known; a "PACn" for another row would be sent as plain characters
    // until it is added here.
    static const QHash<int, Pair> addresses{{1, {0x11, 0x40}}, {14, {0x14, 0x40}}, {15, {0x14, 0x60}}};
    std::vector<Pair> pairs;
    for (QString token : tokens) {
        const bool secondChannel = token.startsWith("CC2:");
        if (secondChannel)
            token.remove(0, 4);
        if (commands.contains(token) || (token.startsWith("PAC") && addresses.contains(token.mid(3).toInt()))) {
            Pair pair = commands.contains(token) ? Pair{0x14, commands.value(token)} : addresses.value(token.mid(3).toInt());
            // Bit 3 of the first byte selects the second data channel: 0x14 becomes 0x1C and 0x11
            // becomes 0x19. Characters have no such bit, so the prefix on a text token would be
            // removed without effect.
            if (secondChannel)
                pair.first |= 0x08;
            pairs.push_back(pair);
            pairs.push_back(pair);
        } else if (token.startsWith("raw:")) {
            // Two hexadecimal bytes without parity, sent once; a test that wants the usual
            // repetition lists the token twice.
            const QStringList bytes = token.mid(4).split(' ');
            pairs.push_back({std::uint8_t(bytes.at(0).toUInt(nullptr, 16)), std::uint8_t(bytes.at(1).toUInt(nullptr, 16))});
        } else {
            const QByteArray text = token.toLatin1();
            // An odd length is filled up with a zero byte: "Hello world" has 11 characters and
            // makes six pairs, the last one "d" and 0.
            for (int at = 0; at < text.size(); at += 2)
                pairs.push_back({std::uint8_t(text.at(at)), at + 1 < text.size() ? std::uint8_t(text.at(at + 1)) : 0});
        }
    }
    for (Pair &pair : pairs)
        pair = {withParity(pair.first), withParity(pair.second)};
    return pairs;
}

// Takes the decoder by reference so that the caller can go on to ask it for more, such as
// hasCaptions().
QString decode(const std::vector<Pair> &pairs, Cea608Decoder &decoder)
{
    for (const Pair &pair : pairs)
        decoder.addPair(pair.first, pair.second);
    return decoder.text();
}

// Becomes 14 pairs: two each for RCL, ENM, PAC15 and EOC, and six of text. Tests below count on
// EOC being the last command.
const QStringList popOn{"RCL", "ENM", "PAC15", "Hello world", "EOC"};
} // namespace

class TestCea608Decoder : public QObject {
    Q_OBJECT
private slots:
    void captions_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QString>("shown");
        // Separate from the text: a row can expect captions to be present while nothing is on
        // display.
        QTest::addColumn<bool>("hasCaptions");

        QTest::addRow("pop-on shows at end of caption") << popOn << "Hello world" << true;
        QTest::addRow("pop-on before end of caption") << QStringList{"RCL", "PAC15", "Hello"} << "" << true;
        QTest::addRow("the next pop-on replaces the last")
            << (popOn + QStringList{"RCL", "ENM", "PAC15", "Again", "EOC"}) << "Again" << true;
        QTest::addRow("two rows, top to bottom")
            << QStringList{"RCL", "PAC14", "Top", "PAC15", "Bottom", "EOC"} << "Top\nBottom" << true;
        QTest::addRow("erase displayed memory") << (popOn + QStringList{"EDM"}) << "" << true;
        QTest::addRow("roll-up of two rows scrolls the oldest out")
            << QStringList{"RU2", "PAC15", "one", "CR", "two", "CR", "three"} << "two\nthree" << true;
        QTest::addRow("roll-up of three rows")
            << QStringList{"RU3", "PAC15", "one", "CR", "two", "CR", "three"} << "one\ntwo\nthree" << true;
        // Row 1 has no row above it for the older line, yet both lines must survive the move.
        QTest::addRow("roll-up moved to a row keeps its text")
            << QStringList{"RU2", "PAC15", "one", "CR", "two", "PAC1"} << "one\ntwo" << true;
        QTest::addRow("roll-up after pop-on starts empty") << (popOn + QStringList{"RU2", "next"}) << "next" << true;
        QTest::addRow("paint-on shows at once") << QStringList{"RDC", "PAC15", "Live"} << "Live" << true;
        // "BS" goes out twice like the other commands, but must erase just the "x"; acting on the
        // copy too would give "Helo".
        QTest::addRow("backspace") << QStringList{"RDC", "PAC15", "Hellx", "BS", "o"} << "Hello" << true;
        // The second PAC15 returns to the first column and 17 23 is a tab of three columns, so DER
        // erases from the fourth character on.
        QTest::addRow("delete to end of row") << QStringList{"RDC", "PAC15", "Hello", "PAC15", "raw:17 23", "DER"} << "Hel"
                                              << true;
        // In the basic set of CEA-608 the code of ASCII "~" is the letter "ñ".
        QTest::addRow("basic set's own letters") << QStringList{"RDC", "PAC15", "Espa~a"} << u8"España" << true;
        QTest::addRow("special character") << QStringList{"RDC", "PAC15", "raw:11 37", "La"} << u8"♪La" << true;
        // An encoder sends a plain substitute first, here the last "s" of "Stras", for decoders
        // without the extended set; 13 34 is "ß" and must take its place.
        QTest::addRow("extended character replaces the one before")
            << QStringList{"RDC", "PAC15", "Stras", "raw:13 34", "raw:13 34", "e"} << u8"Straße" << true;
        QTest::addRow("characters before any mode are not shown") << QStringList{"PAC15", "joined late"} << ""
                                                                  << true;
        // The first EOC shows "Hi", the second is dropped as its copy, and the third swaps the
        // memories again, which brings the empty one to the display.
        QTest::addRow("a command sent three times acts twice")
            << QStringList{"RCL", "PAC15", "Hi", "raw:14 2F", "raw:14 2F", "raw:14 2F"} << "" << true;
        QTest::addRow("channel 2 is not shown")
            << QStringList{"CC2:RCL", "CC2:ENM", "CC2:PAC15", "Other", "CC2:EOC"} << "" << false;
        // Characters carry no channel, so "Theirs" goes where the last command pointed.
        QTest::addRow("characters after a channel 2 command belong to it")
            << QStringList{"RDC", "PAC15", "Mine", "CC2:RDC", "Theirs"} << "Mine" << true;
        QTest::addRow("text service is not captions") << QStringList{"TR", "PAC15", "Text"} << "" << true;
        QTest::addRow("padding only") << QStringList{"raw:00 00", "raw:00 00"} << "" << false;
    }

    void captions()
    {
        QFETCH(QStringList, tokens);
        QFETCH(QString, shown);
        QFETCH(bool, hasCaptions);
        Cea608Decoder decoder;
        QCOMPARE(decode(script(tokens), decoder), shown);
        QCOMPARE(decoder.hasCaptions(), hasCaptions);
    }

    // CC2 is data channel 2 of field 1; CC3 and CC4 are field 2's, which only the triplet layouts
    // carry.
    void otherChannels()
    {
        // The argument is the caption channel, 1 to 4; the tests of CC1 leave it out.
        Cea608Decoder second(2);
        QCOMPARE(decode(script({"CC2:RCL", "CC2:ENM", "CC2:PAC15", "Other", "CC2:EOC"}), second), QString("Other"));
        Cea608Decoder secondOnly(2);
        QCOMPARE(decode(script(popOn), secondOnly), QString());
        QVERIFY(!secondOnly.hasCaptions());

        QByteArray raw, s334, ccData;
        for (const Pair &pair : script(popOn)) {
            const QByteArray bytes = QByteArray(1, char(pair.first)) + char(pair.second);
            raw += bytes;
            // A first byte with its top bit clear marks field 2 in this layout; layouts_data()
            // uses 0x80 for field 1.
            s334 += char(0x00) + bytes;
            // A field 1 triplet of padding precedes each field 2 triplet, so the decoder has to
            // choose by the type in the low bits: 0xFC against 0xFD.
            ccData += QByteArray::fromHex("fc8080") + char(0xFD) + bytes;
        }
        // Builds a new decoder for each call, so no layout can show text left by another.
        const auto fed = [](CaptionLayout layout, const QByteArray &buffer) {
            Cea608Decoder third(3);
            feedCaptionData(third, layout, reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                            std::size_t(buffer.size()));
            return third.text();
        };
        QCOMPARE(fed(CaptionLayout::Cea708CcData, ccData), QString("Hello world"));
        QCOMPARE(fed(CaptionLayout::Cea608S334_1A, s334), QString("Hello world"));
        // Bare pairs carry no field mark, so nothing in them can be told to be CC3's.
        QCOMPARE(fed(CaptionLayout::Cea608Raw, raw), QString());
    }

    void parityErrorsDropThePair()
    {
        Cea608Decoder decoder;
        std::vector<Pair> pairs = script({"RDC", "PAC15", "AB", "CD"});
        // Flipping the top bit spoils the parity of "C" alone; the intact "D" must go with it.
        pairs.back().first ^= 0x80; // "CD" arrives damaged
        QCOMPARE(decode(pairs, decoder), QString("AB"));
    }

    void reportsChanges()
    {
        Cea608Decoder decoder;
        QList<bool> changes;
        for (const Pair &pair : script(popOn))
            changes << decoder.addPair(pair.first, pair.second);
        // Only the first EOC shows something; its copy changes nothing.
        QCOMPARE(changes.count(true), 1);
        // Of the 14 results the first EOC is at index 12; loading the hidden memory before it must
        // not count as a change.
        QCOMPARE(changes.indexOf(true), changes.size() - 2);
    }

    void layouts_data()
    {
        // Held as an int, which QTest can store without registering the enum; layouts() casts it
        // back.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArrayList>("buffers");
        QTest::addColumn<QString>("shown");

        QByteArray raw, s334, ccData, field2Only, invalid;
        for (const Pair &pair : script(popOn)) {
            QByteArray bytes;
            bytes += char(pair.first);
            bytes += char(pair.second);
            raw += bytes;
            // The caption pair goes in field 1, followed by a field 2 triplet of padding that must
            // be ignored.
            s334 += char(0x80) + bytes + QByteArray::fromHex("008080");
            ccData += char(0xFC) + bytes + QByteArray::fromHex("fd8080");
            field2Only += char(0xFD) + bytes;
            // 0xF8 is 0xFC with the valid bit cleared, so the pairs are sound but must not be
            // used.
            invalid += char(0xF8) + bytes;
        }
        // A caption distribution packet carries the triplets of one frame.
        const auto packets = [&ccData](bool timeCode) {
            QByteArrayList list;
            // Six bytes are two triplets, one caption pair and its field 2 padding, so the 14
            // pairs fill 14 packets.
            for (int at = 0; at < ccData.size(); at += 6) {
                QByteArray packet = QByteArray::fromHex("9669001f") + char(timeCode ? 0xC3 : 0x43) + QByteArray::fromHex("0001");
                if (timeCode)
                    packet += QByteArray::fromHex("7100000000");
                // The low five bits of 0xE2 give the number of triplets, two, and must agree with
                // the six bytes copied in.
                packet += QByteArray::fromHex("72e2") + ccData.mid(at, 6) + QByteArray::fromHex("740001ff");
                // The length is known only now: 19 bytes, or 24 with the time code section.
                packet[2] = char(packet.size());
                list << packet;
            }
            return list;
        };

        QTest::addRow("CEA-608 pairs") << int(CaptionLayout::Cea608Raw) << QByteArrayList{raw} << "Hello world";
        QTest::addRow("S334-1A triplets") << int(CaptionLayout::Cea608S334_1A) << QByteArrayList{s334}
                                          << "Hello world";
        QTest::addRow("cc_data") << int(CaptionLayout::Cea708CcData) << QByteArrayList{ccData} << "Hello world";
        QTest::addRow("cc_data of field 2 only") << int(CaptionLayout::Cea708CcData) << QByteArrayList{field2Only}
                                                 << "";
        QTest::addRow("cc_data marked invalid") << int(CaptionLayout::Cea708CcData) << QByteArrayList{invalid} << "";
        QTest::addRow("CDP") << int(CaptionLayout::Cea708Cdp) << packets(false) << "Hello world";
        QTest::addRow("CDP with time code") << int(CaptionLayout::Cea708Cdp) << packets(true) << "Hello world";
        QByteArrayList cutShort = packets(false);
        // Ten of the 19 bytes remain, ending after the first byte of the first triplet, while the
        // length byte still says 19.
        for (QByteArray &packet : cutShort)
            packet.chop(9);
        QTest::addRow("CDP cut short") << int(CaptionLayout::Cea708Cdp) << cutShort << "";
        QTest::addRow("not a CDP") << int(CaptionLayout::Cea708Cdp) << QByteArrayList{ccData} << "";
    }

    void layouts()
    {
        QFETCH(int, layout);
        QFETCH(QByteArrayList, buffers);
        QFETCH(QString, shown);
        Cea608Decoder decoder;
        // One decoder takes all buffers in order, since a caption's pairs are spread over several
        // packets.
        for (const QByteArray &buffer : buffers)
            feedCaptionData(decoder, CaptionLayout(layout), reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                            std::size_t(buffer.size()));
        QCOMPARE(decoder.text(), shown);
    }
};

QTEST_GUILESS_MAIN(TestCea608Decoder)
#include "tst_cea608decoder.moc"
