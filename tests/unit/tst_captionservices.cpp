// The languages of a transport stream's caption tracks, from the caption service descriptor of
// its program map: found through the program association table, read again when the map changes,
// and left alone where a packet holds no complete table.
#include "pipeline/captions/captionservices.h"

#include <QtTest>

namespace {
// The table packets of a stream that mpegtsmux made (H.264 and three audio tracks): the program
// association table and the program map as written, and the program map with the descriptor
// added ("eng" for CEA-608 field 1, "spa" for CEA-708 service 1). Each is the pointer field and
// the section that follow the packet's stuffed adaptation field.
const char *const association = "0000b00d0001c100000001e020a2c32941";
const char *const plainMap = "0002b03d0001c10000e041f0001be041f00a050848444d56ff1b443f0fe042f0060a04656e67000fe043f0060a04"
                             "676572000fe044f0060a04667265006a03fb35";
const char *const mapWithServices = "0002b04c0001c10000e041f00f860de2656e677e3fff737061c13fff1be041f00a050848444d56ff1b443f0"
                                    "fe042f0060a04656e67000fe043f0060a04676572000fe044f0060a04667265006856e779";

// One 188-byte packet of PID pid that starts a section: header, stuffing, then tail.
QByteArray packet(int pid, const char *tail)
{
    const QByteArray rest = QByteArray::fromHex(tail);
    const int stuffing = 188 - 5 - rest.size();
    QByteArray bytes;
    bytes += char(0x47);
    bytes += char(0x40 | (pid >> 8));
    bytes += char(pid & 0xFF);
    bytes += char(0x30);
    bytes += char(stuffing);
    bytes += char(0x00);
    bytes += QByteArray(stuffing - 1, char(0xFF));
    return bytes + rest;
}

bool feed(CaptionServices &services, const QByteArray &packets)
{
    return services.addPackets(reinterpret_cast<const std::uint8_t *>(packets.constData()), std::size_t(packets.size()));
}

using Languages = QHash<QString, QString>;
} // namespace

class TestCaptionServices : public QObject {
    Q_OBJECT
private slots:
    void languages_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Languages>("expected");
        const Languages both{{"CC1", "en"}, {"S1", "es"}};
        QTest::addRow("association, then the map") << packet(0, association) + packet(0x20, mapWithServices) << both;
        QTest::addRow("a map before the association is not known yet")
            << packet(0x20, mapWithServices) + packet(0, association) << Languages();
        QTest::addRow("a map without the descriptor") << packet(0, association) + packet(0x20, plainMap) << Languages();
        QTest::addRow("the map on another PID") << packet(0, association) + packet(0x21, mapWithServices) << Languages();
        QByteArray cut = packet(0, association) + packet(0x20, mapWithServices);
        cut.chop(1);
        QTest::addRow("a packet cut short") << cut << Languages();
        QByteArray damaged = packet(0, association) + packet(0x20, mapWithServices);
        damaged[188 + 188 - QByteArray::fromHex(mapWithServices).size() + 2] = char(0xB0 | 0x0F); // a section longer than its packet
        QTest::addRow("a section longer than its packet") << damaged << Languages();
    }
    void languages()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Languages, expected);
        CaptionServices services;
        feed(services, stream);
        QCOMPARE(services.languages(), expected);
    }

    // A change is reported once; the same map again changes nothing; a map without the
    // descriptor takes the languages away.
    void changes()
    {
        CaptionServices services;
        QVERIFY(feed(services, packet(0, association) + packet(0x20, mapWithServices)));
        QVERIFY(!feed(services, packet(0, association) + packet(0x20, mapWithServices)));
        QVERIFY(feed(services, packet(0x20, plainMap)));
        QVERIFY(services.languages().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaptionServices)
#include "tst_captionservices.moc"
