// The key document: which SDP descriptions give which streams which keys, and the reason each bad
// one is refused with.
#include "config/keydocument.h"

#include <QtTest>

namespace {
// 30 and 46 bytes: an AES-128 and an AES-256 master key with its salt.
const QByteArray key128 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd";
const QByteArray nextKey128 = "ZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXp7fH1+f4CB";
const QByteArray key256 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLQ==";

QByteArray document(const QByteArray &media)
{
    return "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=Town hall\r\nt=0 0\r\n" + media;
}

QByteArray video(const QByteArray &crypto, const QByteArray &address = "239.1.1.1", int port = 5000)
{
    return "m=video " + QByteArray::number(port) + " RTP/SAVP 96\r\nc=IN IP4 " + address + "/32\r\n" + crypto;
}
} // namespace

class TestKeyDocument : public QObject {
    Q_OBJECT
private slots:
    // A document read: the suite, key and MKI of each key of the stream at 239.1.1.1:5000.
    void accepted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("suite");
        QTest::addColumn<QList<QByteArray>>("mkis");

        const int aes128_80 = int(SrtpSuite::Aes128Sha1_80);
        QTest::newRow("one key") << document(video("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "\r\n"))
                                 << aes128_80 << QList<QByteArray>{""};
        QTest::newRow("32-bit tag, lifetime")
            << document(video("a=crypto:1 AES_CM_128_HMAC_SHA1_32 inline:" + key128 + "|2^31\r\n"))
            << int(SrtpSuite::Aes128Sha1_32) << QList<QByteArray>{""};
        QTest::newRow("AES-256, decimal lifetime and MKI")
            << document(video("a=crypto:7 AES_256_CM_HMAC_SHA1_80 inline:" + key256 + "|1048576|3:2\r\n"))
            << int(SrtpSuite::Aes256Sha1_80) << QList<QByteArray>{QByteArray("\x00\x03", 2)};
        QTest::newRow("current and next key, two lines")
            << document(video("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "|1:1\r\n"
                              "a=crypto:2 AES_CM_128_HMAC_SHA1_80 inline:" + nextKey128 + "|2:1\r\n"))
            << aes128_80 << QList<QByteArray>{"\x01", "\x02"};
        QTest::newRow("current and next key, one line")
            << document(video("a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "|1:4;inline:" + nextKey128
                              + "|258:4\r\n"))
            << aes128_80 << QList<QByteArray>{QByteArray("\0\0\0\x01", 4), QByteArray("\0\0\x01\x02", 4)};
        QTest::newRow("session-level connection, other media first")
            << "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=-\r\nc=IN IP4 239.1.1.1/16\r\nt=0 0\r\n"
               "m=audio 5002 RTP/SAVP 97\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + nextKey128 + "\r\n"
               "m=video 5000 RTP/SAVPF 96\r\na=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "\r\n"
            << aes128_80 << QList<QByteArray>{""};
    }
    void accepted()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, suite);
        QFETCH(QList<QByteArray>, mkis);
        QString why;
        const std::optional<KeyDocument> read = parseKeyDocument(text, &why);
        QVERIFY2(read, qPrintable(why));
        const QList<SrtpKey> keys = read->keysFor(QStringLiteral("239.1.1.1"), 5000);
        QCOMPARE(keys.size(), mkis.size());
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(int(keys[i].suite), suite);
            QCOMPARE(keys[i].mki, mkis[i]);
            QCOMPARE(keys[i].keyAndSalt.size(), suite == int(SrtpSuite::Aes256Sha1_80) ? 46 : 30);
        }
        QCOMPARE(keys.front().keyAndSalt, QByteArray::fromBase64(text.contains(key256) ? key256 : key128));
    }

    // Which streams a document lists: by connection address and port, or, with one media section,
    // every stream.
    void matching()
    {
        const QByteArray crypto = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "\r\n";
        const auto two = parseKeyDocument(document(video(crypto) + video(crypto, "FF3E::1", 6000)));
        QVERIFY(two);
        QCOMPARE(two->keysFor(QStringLiteral("239.1.1.1"), 5000).size(), 1);
        QCOMPARE(two->keysFor(QStringLiteral("ff3e:0::1"), 6000).size(), 1);
        QVERIFY(two->keysFor(QStringLiteral("239.1.1.1"), 6000).isEmpty());
        QVERIFY(two->keysFor(QStringLiteral("239.2.2.2"), 5000).isEmpty());
        const auto one = parseKeyDocument(document(video(crypto)));
        QVERIFY(one);
        QCOMPARE(one->keysFor(QStringLiteral("239.9.9.9"), 7000).size(), 1);
    }

    // Each bad document is refused whole, with its reason, which never quotes the key.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");

        const QByteArray line = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:";
        const QString first = QStringLiteral("media section 1 (video 5000)");
        QTest::newRow("not SDP") << QByteArray("<html>keys</html>") << "the key document is no SDP description (it has no line v=0)";
        QTest::newRow("empty") << QByteArray() << "the key document is no SDP description (it has no line v=0)";
        QTest::newRow("no media") << document("") << "the key document has no media section";
        QTest::newRow("too large") << document(QByteArray(70000, 'x')) << "the key document is larger than 65536 bytes";
        QTest::newRow("crypto at session level")
            << "v=0\r\no=- 1 1 IN IP4 192.0.2.1\r\ns=-\r\nt=0 0\r\n" + line + key128 + "\r\n" + video(line + key128 + "\r\n")
            << "the key document has an a=crypto line outside its media sections";
        QTest::newRow("no crypto") << document(video("")) << first + " carries no a=crypto line";
        QTest::newRow("plain RTP") << document("m=video 5000 RTP/AVP 96\r\nc=IN IP4 239.1.1.1\r\n" + line + key128 + "\r\n")
                                   << first + " is not SRTP (RTP/SAVP)";
        QTest::newRow("no address") << document("m=video 5000 RTP/SAVP 96\r\n" + line + key128 + "\r\n")
                                    << first + " has no connection address (c=) that is an IP address";
        QTest::newRow("name for an address") << document(video(line + key128 + "\r\n", "keys.example.org"))
                                             << first + " has no connection address (c=) that is an IP address";
        QTest::newRow("no port") << document(video(line + key128 + "\r\n", "239.1.1.1", 0)).replace("5000", "0")
                                 << "media section 1 (video 0) has no port";
        QTest::newRow("unknown suite") << document(video("a=crypto:1 F8_128_HMAC_SHA1_80 inline:" + key128 + "\r\n"))
                                       << first + ": a=crypto line 1: its suite F8_128_HMAC_SHA1_80 is not supported";
        QTest::newRow("no tag") << document(video("a=crypto:AES_CM_128_HMAC_SHA1_80 inline:" + key128 + "\r\n"))
                                << first + ": a=crypto line 1: it is not written as tag, suite and key";
        QTest::newRow("session parameter")
            << document(video(line + key128 + " UNENCRYPTED_SRTP\r\n"))
            << first + ": a=crypto line 1: its session parameter UNENCRYPTED_SRTP is not supported";
        QTest::newRow("key by reference") << document(video("a=crypto:1 AES_CM_128_HMAC_SHA1_80 uri:https://x\r\n"))
                                          << first + ": a=crypto line 1: its key is not given inline";
        QTest::newRow("bad base64") << document(video(line + "AAEC*wQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd\r\n"))
                                    << first + ": a=crypto line 1: its key is not base64";
        QTest::newRow("empty key") << document(video(line + "|1:1\r\n")) << first + ": a=crypto line 1: its key is not base64";
        QTest::newRow("AES-256 key for AES-128")
            << document(video(line + key256 + "\r\n"))
            << first + ": a=crypto line 1: its key and salt are 46 bytes, not the 30 of AES_CM_128_HMAC_SHA1_80";
        QTest::newRow("bad lifetime") << document(video(line + key128 + "|2^x\r\n"))
                                      << first + ": a=crypto line 1: its key lifetime is no number of packets";
        QTest::newRow("MKI not last") << document(video(line + key128 + "|1:1|2^20\r\n"))
                                      << first + ": a=crypto line 1: its MKI is not its key's last field";
        QTest::newRow("MKI malformed") << document(video(line + key128 + "|1:x\r\n"))
                                       << first + ": a=crypto line 1: its MKI is not written as value:length";
        QTest::newRow("MKI too long") << document(video(line + key128 + "|1:129\r\n"))
                                      << first + ": a=crypto line 1: its MKI length is not between 1 and 128 bytes";
        QTest::newRow("MKI value too large") << document(video(line + key128 + "|256:1\r\n"))
                                             << first + ": a=crypto line 1: its MKI value does not fit in 1 bytes";
        QTest::newRow("two keys without MKI") << document(video(line + key128 + "\r\n" + line + nextKey128 + "\r\n"))
                                              << first + " has several keys without an MKI of one length for each";
        QTest::newRow("MKIs of two lengths")
            << document(video(line + key128 + "|1:1\r\n" + line + nextKey128 + "|2:2\r\n"))
            << first + " has several keys without an MKI of one length for each";
        QTest::newRow("one MKI twice") << document(video(line + key128 + "|1:1\r\n" + line + nextKey128 + "|1:1\r\n"))
                                       << first + " has two keys with one MKI";
        QTest::newRow("two suites")
            << document(video(line + key128 + "|1:1\r\na=crypto:2 AES_CM_128_HMAC_SHA1_32 inline:" + nextKey128 + "|2:1\r\n"))
            << first + " mixes suites";
        QTest::newRow("one stream twice") << document(video(line + key128 + "\r\n") + video(line + nextKey128 + "\r\n"))
                                          << "media section 2 (video 5000) lists a stream listed before";
    }
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QString why;
        QVERIFY(!parseKeyDocument(text, &why));
        QCOMPARE(why, reason);
        QVERIFY(!why.contains(QString::fromLatin1(key128.left(12))));
    }
};

QTEST_APPLESS_MAIN(TestKeyDocument)
#include "tst_keydocument.moc"
