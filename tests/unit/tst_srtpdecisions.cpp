// The decisions around encrypted streams, without media: which key service URLs are asked, how long
// a key document is kept, the pauses after failures, when an encrypted stream counts as failed,
// and what a decoder's key request answers.
#include "logging/displayurl.h"
#include "pipeline/srtp/srtpdecryption.h"
#include "pipeline/srtp/srtpkeyring.h"
#include "pipeline/srtp/srtppackets.h"
#include "ui/keyservice.h"

#include <QtTest>

class TestSrtpDecisions : public QObject {
    Q_OBJECT
private slots:
    void keyServiceUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("shown");

        QTest::newRow("https") << "https://keys.example.org/event/42?token=abc" << "" << "https://keys.example.org/…/42";
        QTest::newRow("user and fragment") << "https://me:secret@keys.example.org/e/42#x" << ""
                                           << "https://keys.example.org/…/42";
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/keys" << "" << "http://127.0.0.1:8080/keys";
        QTest::newRow("loopback IPv6 http") << "http://[::1]/keys" << "" << "http://[::1]/keys";
        QTest::newRow("plain http") << "http://keys.example.org/event/42?token=abc"
                                    << "its URL is plain http, not https" << "http://keys.example.org/…/42";
        QTest::newRow("file") << "file:///etc/keys.sdp" << "its URL names no host" << "file:///…/keys.sdp";
        QTest::newRow("other scheme") << "ftp://keys.example.org/42" << "its URL is not https"
                                      << "ftp://keys.example.org/42";
        QTest::newRow("no URL") << "" << "its URL names no host" << "";
    }
    void keyServiceUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        QCOMPARE(keyServiceRefusal(QUrl(url)), refusal);
        QCOMPARE(displayUrl(QUrl(url)), shown); // as every address is shown to a person
    }

    void documentLifetime_data()
    {
        QTest::addColumn<QByteArray>("cacheControl");
        QTest::addColumn<int>("ms");
        QTest::newRow("none") << QByteArray() << 300000;
        QTest::newRow("max-age") << QByteArray("public, max-age=120") << 120000;
        QTest::newRow("short, held at 10 s") << QByteArray("max-age=1") << 10000;
        QTest::newRow("zero") << QByteArray("no-cache, max-age=0") << 10000;
        QTest::newRow("long, held at 1 h") << QByteArray("max-age=86400") << 3600000;
        QTest::newRow("huge, held at 1 h") << QByteArray("max-age=999999999999") << 3600000;
        QTest::newRow("s-maxage is not max-age") << QByteArray("s-maxage=60") << 300000;
        QTest::newRow("quoted, upper case") << QByteArray("Max-Age=\"60\"") << 60000;
    }
    void documentLifetime()
    {
        QFETCH(QByteArray, cacheControl);
        QFETCH(int, ms);
        QCOMPARE(documentLifetimeMs(cacheControl), ms);
    }

    void retries()
    {
        QCOMPARE(retryDelayMs(1), 2000);
        QCOMPARE(retryDelayMs(2), 4000);
        QCOMPARE(retryDelayMs(5), 32000);
        QCOMPARE(retryDelayMs(6), 60000);
        QCOMPARE(retryDelayMs(1000), 60000);
    }

    // Samples every 250 ms of (arrived, authenticated, plain) totals, and the first sample at which
    // the stream counts as failed (-1: never), with a timeout of 3 s.
    void verdict_data()
    {
        QTest::addColumn<QList<QList<int>>>("samples");
        QTest::addColumn<int>("failsAt");
        QTest::addColumn<int>("failure");

        QList<QList<int>> wrongKey, good, plain, silent, strangerBesideSender, mostlyPlain;
        for (int i = 0; i <= 20; ++i) {
            wrongKey << QList<int>{30 * i, 0, 0};
            good << QList<int>{30 * i, 30 * i, 0};
            plain << QList<int>{30 * i, 0, 30 * i};
            silent << QList<int>{0, 0, 0};
            strangerBesideSender << QList<int>{60 * i, 30 * i, 0};
            mostlyPlain << QList<int>{30 * i, 0, 20 * i};
        }
        const int keyMismatch = int(DecryptionVerdict::Failure::KeyMismatch);
        const int unencrypted = int(DecryptionVerdict::Failure::Unencrypted);
        QTest::newRow("wrong key: after the timeout") << wrongKey << 12 << keyMismatch;
        QTest::newRow("good stream") << good << -1 << 0;
        QTest::newRow("plain packets: after a second") << plain << 4 << unencrypted;
        QTest::newRow("nothing arrives: the sockets' timeout decides") << silent << -1 << 0;
        QTest::newRow("a stranger beside the sender") << strangerBesideSender << -1 << 0;
        QTest::newRow("mostly plain: after the timeout, as plain") << mostlyPlain << 12 << unencrypted;
    }
    void verdict()
    {
        QFETCH(QList<QList<int>>, samples);
        QFETCH(int, failsAt);
        QFETCH(int, failure);
        DecryptionVerdict verdict(3000);
        int failedAt = -1;
        int failedWith = 0;
        for (int i = 0; i < samples.size() && failedAt < 0; ++i) {
            const auto result = verdict.observe(250 * i, samples[i][0], samples[i][1], samples[i][2]);
            if (result != DecryptionVerdict::Failure::None) {
                failedAt = i;
                failedWith = int(result);
            }
        }
        QCOMPARE(failedAt, failsAt);
        QCOMPARE(failedWith, failure);
    }

    // The rollover counters a late joiner tries: 0 first, then from the hint on, each for a few
    // packets, until one passes.
    void rolloverSearch()
    {
        RolloverSearch search;
        QCOMPARE(search.observe(2, 0), qint64(-1)); // too few packets tried with 0
        QCOMPARE(search.observe(4, 0), qint64(1));
        QCOMPARE(search.observe(7, 0), qint64(-1));
        QCOMPARE(search.observe(8, 0), qint64(2));
        QCOMPARE(search.observe(20, 3), qint64(-1));
        QVERIFY(search.found());
        QCOMPARE(search.current(), 2u);
        QCOMPARE(search.observe(400, 3), qint64(-1));

        RolloverSearch fromHint(7);
        QCOMPARE(fromHint.observe(4, 0), qint64(7));
        QCOMPARE(fromHint.observe(8, 0), qint64(8));
        RolloverSearch wrapping(RolloverSearch::largestRoc);
        QCOMPARE(wrapping.observe(4, 0), qint64(RolloverSearch::largestRoc));
        QCOMPARE(wrapping.observe(8, 0), qint64(1));
        RolloverSearch immediate;
        QCOMPARE(immediate.observe(4, 4), qint64(-1));
        QVERIFY(immediate.found());
        QCOMPARE(immediate.current(), 0u);
    }

    // What a socket receives: in the clear without a key service; encrypted, with no key yet,
    // while the service has not answered; then the document's keys, by port or the endpoint's.
    void protection()
    {
        SrtpKeyring keyring;
        QVERIFY(!keyring.protectionFor(QStringLiteral("239.1.1.1"), 5000, 5000).encrypted);
        keyring.nameService(QStringLiteral("keys.example.org"), QStringLiteral("https://keys.example.org/42"));
        SrtpKeyring::Protection waiting = keyring.protectionFor(QStringLiteral("239.1.1.1"), 5000, 5000);
        QVERIFY(waiting.encrypted);
        QVERIFY(waiting.keys.isEmpty());

        const SrtpKey video{SrtpSuite::Aes128Sha1_80, QByteArray(30, 'v'), {}};
        const SrtpKey audio{SrtpSuite::Aes256Sha1_32, QByteArray(46, 'a'), {}};
        KeyDocument document;
        document.streams = {KeyedStream{QStringLiteral("239.1.1.1"), 5000, {video}},
                            KeyedStream{QStringLiteral("239.1.1.1"), 5002, {audio}}};
        QSignalSpy listing(&keyring, &SrtpKeyring::listingChanged);
        QSignalSpy keys(&keyring, &SrtpKeyring::keysChanged);
        keyring.setUnreachable(QStringLiteral("Connection refused"));
        QCOMPARE(keyring.unreachableCause(), QStringLiteral("the key service keys.example.org cannot be reached: Connection refused"));
        keyring.setDocument(document, QDateTime::currentDateTimeUtc());
        QVERIFY(keyring.unreachableCause().isEmpty());
        QCOMPARE(listing.count(), 1);
        QCOMPARE(keyring.protectionFor(QStringLiteral("239.1.1.1"), 5002, 5000).keys, QList<SrtpKey>{audio});
        QCOMPARE(keyring.protectionFor(QStringLiteral("239.1.1.1"), 5001, 5000).keys, QList<SrtpKey>{video});
        QVERIFY(!keyring.protectionFor(QStringLiteral("239.9.9.9"), 5000, 5000).encrypted);

        // The same streams with a next key: the decoders take it, the pipeline stays.
        SrtpKey next = video;
        next.keyAndSalt = QByteArray(30, 'n');
        document.streams[0].keys = {video, next};
        keyring.setDocument(document, QDateTime::currentDateTimeUtc());
        QCOMPARE(listing.count(), 1);
        QCOMPARE(keys.count(), 1);
        keyring.setDocument(document, QDateTime::currentDateTimeUtc());
        QCOMPARE(keys.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSrtpDecisions)
#include "tst_srtpdecisions.moc"
