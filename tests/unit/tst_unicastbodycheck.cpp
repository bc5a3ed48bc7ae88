// What an HLS server may send the unicast player: playlists and segments within their limits, and
// only http and https addresses in a playlist, wherever a line or an attribute names one.
#include "pipeline/network/unicastbodycheck.h"

#include <QtTest>

namespace {
const QString place = QStringLiteral("http://192.0.2.7:8080");

// Feeds body in pieces of pieceSize bytes, one ms apart, then ends it; the first refusal or empty.
QString check(const QByteArray &body, int pieceSize)
{
    UnicastBodyCheck check;
    check.begin(0);
    std::int64_t now = 0;
    for (int at = 0; at < body.size(); at += pieceSize) {
        const QByteArray piece = body.mid(at, pieceSize);
        const QString refusal = check.feed(piece.constData(), std::size_t(piece.size()), ++now, place);
        if (!refusal.isEmpty())
            return refusal;
    }
    return check.finish(place);
}
} // namespace

class TestUnicastBodyCheck : public QObject {
    Q_OBJECT
private slots:
    void addresses_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refusal");
        const QByteArray head = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n";
        const QString named = QStringLiteral("the playlist from http://192.0.2.7:8080 names a %1: address; "
                                             "only http and https addresses are played");
        QTest::addRow("relative segment") << head + "seg1.ts\n" << QString();
        QTest::addRow("http and https segments") << head + "http://a/1.ts\n#EXTINF:2.0,\nHTTPS://b/2.ts\n" << QString();
        QTest::addRow("scheme-relative segment") << head + "//cdn.example/1.ts\n" << QString();
        QTest::addRow("file segment") << head + "file:///home/u/local.ts\n" << named.arg("file");
        QTest::addRow("file segment without slashes, CRLF") << head + "\r\nFile:/etc/passwd\r\n" << named.arg("file");
        QTest::addRow("data segment, last line unended") << head + "data:video/mp2t;base64,R0A=" << named.arg("data");
        QTest::addRow("indented segment") << head + "  \tsmb://host/share/x.ts\n" << named.arg("smb");
        QTest::addRow("file variant playlist")
            << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nfile:///tmp/variant.m3u8\n") << named.arg("file");
        QTest::addRow("file rendition in an attribute")
            << QByteArray("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"file:///tmp/a.m3u8\"\n") << named.arg("file");
        QTest::addRow("unquoted key address")
            << head + "#EXT-X-KEY:METHOD=AES-128,URI=fd:3,IV=0x1\nseg.ts\n" << named.arg("fd");
        QTest::addRow("http key and map") << head + "#EXT-X-KEY:METHOD=AES-128,URI=\"https://k/key\"\n"
                                                    "#EXT-X-MAP:URI=\"init.mp4\"\nseg.ts\n" << QString();
        QTest::addRow("byte order mark, blank start") << "\xEF\xBB\xBF\n " + head + "file:///x.ts\n" << named.arg("file");
        QTest::addRow("a segment may hold anything") << QByteArray("G\x40\x00file:///x\n", 12) << QString();
    }
    // Whatever the pieces the body arrives in.
    void addresses()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        for (const int pieceSize : {1, 5, 4096})
            QCOMPARE(check(body, pieceSize), refusal);
    }

    void limits_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("repeated");
        QTest::addColumn<qint64>("allowedBytes");
        QTest::addColumn<QString>("refusal");
        QTest::addRow("endless playlist") << QByteArray("#EXTM3U\n") << QByteArray("#EXT-X-PADDING:aaaa\n")
                                          << qint64(UnicastBodyCheck::playlistByteLimit)
                                          << QStringLiteral("the playlist from http://192.0.2.7:8080 is larger than 4 MiB");
        QTest::addRow("endless segment") << QByteArray("\x47\x1f\xff\x10") << QByteArray(184, '\xff')
                                         << qint64(UnicastBodyCheck::segmentByteLimit)
                                         << QStringLiteral("a segment from http://192.0.2.7:8080 is larger than 64 MiB");
    }
    // A body is refused with its first byte past its limit, and not before.
    void limits()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, repeated);
        QFETCH(qint64, allowedBytes);
        QFETCH(QString, refusal);
        UnicastBodyCheck check;
        check.begin(0);
        qint64 sent = start.size();
        QCOMPARE(check.feed(start.constData(), std::size_t(start.size()), 0, place), QString());
        while (sent + repeated.size() <= allowedBytes) {
            QCOMPARE(check.feed(repeated.constData(), std::size_t(repeated.size()), 0, place), QString());
            sent += repeated.size();
        }
        QCOMPARE(check.feed(repeated.constData(), std::size_t(repeated.size()), 0, place), refusal);
    }

    // A playlist that trickles in; a new body starts the clock and the count again.
    void slowPlaylist()
    {
        UnicastBodyCheck check;
        const QByteArray line = "#EXTM3U\n";
        check.begin(1000);
        QCOMPARE(check.feed(line.constData(), 8, 1000 + UnicastBodyCheck::playlistTimeLimitMs, place), QString());
        QCOMPARE(check.feed(line.constData(), 1, 1001 + UnicastBodyCheck::playlistTimeLimitMs, place),
                 QStringLiteral("the playlist from http://192.0.2.7:8080 took longer than 20 s to arrive"));
        check.begin(50000);
        QCOMPARE(check.feed(line.constData(), 8, 50001, place), QString());
        QCOMPARE(check.finish(place), QString());
    }
};

QTEST_GUILESS_MAIN(TestUnicastBodyCheck)
#include "tst_unicastbodycheck.moc"
