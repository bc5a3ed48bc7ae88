// The journal entries: URLs as a person reads them, the fields of an entry (only the known
// figures), and one MESSAGE_ID per kind of record.
#include "logging/journalwriter.h"

#include <QSet>
#include <QtTest>

namespace {
QByteArray field(const Platform::JournalFields &fields, const QByteArray &name)
{
    for (const auto &entry : fields) {
        if (entry.first == name)
            return entry.second;
    }
    return "(absent)";
}
} // namespace

class TestJournalWriter : public QObject {
    Q_OBJECT
private slots:
    void url_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        QTest::addRow("user, password, query and fragment")
            << "https://viewer:s3cret@cdn.example.org:8443/event/live.m3u8?token=t0ken#start"
            << QString::fromUtf8("https://cdn.example.org:8443/…/live.m3u8");
        QTest::addRow("nothing to take away") << "http://127.0.0.1:8089/live.m3u8" << "http://127.0.0.1:8089/live.m3u8";
        QTest::addRow("launch URL") << "orvex://open?globalUrl=fec://239.1.1.1:5000&token=x" << "orvex://open";
        QTest::addRow("multicast endpoint") << "fec://239.1.1.1:5000" << "fec://239.1.1.1:5000";
        QTest::addRow("IPv6 group") << "passthrough://[ff3e::1]:5004" << "passthrough://[ff3e::1]:5004";
        QTest::addRow("an address, no URL") << "239.1.1.1:5004" << "239.1.1.1:5004";
        QTest::addRow("an option") << "--json" << "--json";
    }
    void url()
    {
        QFETCH(QString, url);
        QTEST(journalUrl(url), "shown");
    }

    void entryHasItsFieldsAndOnlyKnownFigures()
    {
        JournalFigures figures;
        figures.endpoint = QStringLiteral("https://u:p@cdn.example.org/live.m3u8?token=t");
        figures.kind = QStringLiteral("unicast");
        figures.position = 2;
        figures.bitsPerSecond = 1499999.6;
        figures.packetsLost = 0;
        figures.more = {{"INTERFACE", QStringLiteral("eth0")}, {"EMPTY", QString()}};
        const Platform::JournalFields fields = JournalWriter::entryFields(
            JournalRecord::Failover, JournalPriority::Warning, QStringLiteral("No signal"), figures, QStringLiteral("w1"));
        QCOMPARE(fields.first().first, QByteArray("MESSAGE"));
        QCOMPARE(field(fields, "MESSAGE"), QByteArray("No signal"));
        QCOMPARE(field(fields, "PRIORITY"), QByteArray("4"));
        QCOMPARE(field(fields, "SYSLOG_IDENTIFIER"), QByteArray("orvex"));
        QCOMPARE(field(fields, "MESSAGE_ID"), JournalWriter::messageId(JournalRecord::Failover));
        QCOMPARE(field(fields, "ORVEX_RECORD"), QByteArray("failover"));
        QCOMPARE(field(fields, "ORVEX_VERSION"), QByteArray("4.9.1"));
        QCOMPARE(field(fields, "ORVEX_WEBINAR_ID"), QByteArray("w1"));
        QCOMPARE(field(fields, "ORVEX_ENDPOINT"), QByteArray("https://cdn.example.org/live.m3u8"));
        QCOMPARE(field(fields, "ORVEX_POSITION"), QByteArray("2"));
        QCOMPARE(field(fields, "ORVEX_BITRATE"), QByteArray("1500000"));
        QCOMPARE(field(fields, "ORVEX_PACKETS_LOST"), QByteArray("0"));
        QCOMPARE(field(fields, "ORVEX_INTERFACE"), QByteArray("eth0"));
        for (const QByteArray &unknown : {"ORVEX_PACKETS_RECEIVED", "ORVEX_PACKETS_RECOVERED", "ORVEX_CAUSE", "ORVEX_EMPTY"})
            QCOMPARE(field(fields, unknown), QByteArray("(absent)"));
    }

    void everyRecordHasItsOwnId()
    {
        QSet<QByteArray> ids;
        QSet<QByteArray> names;
        const QList<JournalRecord> records{JournalRecord::Performance, JournalRecord::Statistics, JournalRecord::Failover,
                                           JournalRecord::Fallback,    JournalRecord::Return,     JournalRecord::CheckResult};
        for (JournalRecord record : records) {
            const QByteArray id = JournalWriter::messageId(record);
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(id)).hasMatch(), id);
            ids.insert(id);
            names.insert(JournalWriter::recordName(record));
        }
        QCOMPARE(ids.size(), records.size());
        QCOMPARE(names.size(), records.size());
    }

    void switchedOffByOffAlone_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::addRow("off") << "off" << false;
        QTest::addRow("on") << "on" << true;
        QTest::addRow("empty") << "" << true;
        QTest::addRow("OFF") << "OFF" << false;
        QTest::addRow("no") << "no" << true;
    }
    void switchedOffByOffAlone()
    {
        QFETCH(QString, value);
        QTEST(journalSwitchedOn(value), "on");
    }
};

QTEST_APPLESS_MAIN(TestJournalWriter)
#include "tst_journalwriter.moc"
