#include "endpointvalues.h"
#include "logging/jsonlogger.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/ulpfechelper.h"
#include "platform/platform.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Qt's message handler is a plain function without a context argument, so what it captures has to
// live outside the test object.
QList<QtMsgType> messageTypes;
void captureMessageTypes(QtMsgType type, const QMessageLogContext &, const QString &)
{
    messageTypes << type;
}

} // namespace

class TstUlpFecHelper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void record_data();
    void record();
    void tick_data();
    void tick();
    void recordCarriesStreamFigures();
    void withoutPipeline();
    void ticksEveryFiveSeconds();

private:
    QTemporaryDir m_dir;
    // The logger works on a raw pointer to this file, so the file is declared first and is
    // destroyed last.
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<JsonLogger> m_jsonLogger;

    QStringList writtenLines() const;
};

void TstUlpFecHelper::initTestCase()
{
    gst_init(nullptr, nullptr);
    QVERIFY(m_dir.isValid());
}

// Runs before each data row as well as each plain test. All of them share one path, so the file
// left by the previous run is removed before the logger opens it.
void TstUlpFecHelper::init()
{
    m_file = std::make_unique<QFile>(m_dir.filePath(QStringLiteral("orvex-app.json")));
    m_file->remove();
    m_jsonLogger = std::make_unique<JsonLogger>(m_file.get());
    m_jsonLogger->open();
}

void TstUlpFecHelper::cleanup()
{
    m_jsonLogger.reset();
    m_file.reset();
}

// Reads through a second QFile while the logger still has its own open, so a record counts only
// once it has reached the disk. A file that can't be opened looks the same as an empty one.
QStringList TstUlpFecHelper::writtenLines() const
{
    QFile file(m_file->fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TstUlpFecHelper::record_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("webinar");
    QTest::addColumn<QString>("expected");

    QTest::addRow("first minute")
        << qint64(60) << quint64(123456) << "PLAYING" << "w-17"
        << R"json({"date_stamp":"2026-03-04 05:06:07.089","packets_received_since_session_start":123456,)json"
           R"json("session_status":"PLAYING","time_elapsed_since_session_start":60,"user_id":"alice",)json"
           R"json("version":"4.9.1 ( dfecf2b0 )","webinar_id":"w-17"})json";
    // 5000000000 does not fit in 32 bits, where it would wrap to 705032704, and it must be printed
    // in full, without an exponent. A null webinar string becomes "" and its key stays.
    QTest::addRow("past 4 GiB, no webinar")
        << qint64(86400) << quint64(5000000000) << "NULL" << QString()
        << R"json({"date_stamp":"2026-03-04 05:06:07.089","packets_received_since_session_start":5000000000,)json"
           R"json("session_status":"NULL","time_elapsed_since_session_start":86400,"user_id":"alice",)json"
           R"json("version":"4.9.1 ( dfecf2b0 )","webinar_id":""})json";
}

void TstUlpFecHelper::record()
{
    QFETCH(qint64, seconds);
    QFETCH(quint64, bytes);
    QFETCH(QString, status);
    QFETCH(QString, webinar);
    QFETCH(QString, expected);

    // The time is passed in, which keeps the expected text fixed. The 89 ms also check the padding
    // to .089.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    const QJsonDocument record =
        UlpFecHelper::performanceRecord(now, QStringLiteral("alice"), webinar, seconds, bytes, status);
    QCOMPARE(QString::fromUtf8(record.toJson(QJsonDocument::Compact)), expected);
}

void TstUlpFecHelper::tick_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<bool>("recordAtFirstTick"); // ORVEX_RECORD_AT_FIRST_TICK set
    QTest::addColumn<bool>("written");

    QTest::addRow("first tick") << qint64(5000) << false << false;
    QTest::addRow("a tick early for the minute") << qint64(59999) << false << true;
    QTest::addRow("a minute") << qint64(60000) << false << true;
    QTest::addRow("half a tick before the minute") << qint64(57400) << false << false;
    QTest::addRow("a tick late for the minute") << qint64(62400) << false << true;
    QTest::addRow("first tick, a record asked for at it") << qint64(5000) << true << true;
}

void TstUlpFecHelper::tick()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(bool, recordAtFirstTick);
    QFETCH(bool, written);

    qputenv("USER", "tester");
    if (recordAtFirstTick)
        qputenv("ORVEX_RECORD_AT_FIRST_TICK", "1");
    UlpFecHelper helper(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, m_jsonLogger.get(), QStringLiteral("w-1"),
                        0.0, 0.0);
    qunsetenv("ORVEX_RECORD_AT_FIRST_TICK");
    QVERIFY(helper.pipeline());

    helper.logTick(elapsedMs);

    const QStringList lines = writtenLines();
    QCOMPARE(lines.size(), written ? 1 : 0);
    if (!written)
        return;
    const QJsonObject record = QJsonDocument::fromJson(lines.first().toUtf8()).object();
    QCOMPARE(record.keys().size(), 7);
    QVERIFY2(lines.first().contains(
                 QStringLiteral("\"time_elapsed_since_session_start\":%1,").arg(elapsedMs / 1000)),
             qPrintable(lines.first()));
    QVERIFY(lines.first().contains(QLatin1String("\"packets_received_since_session_start\":0,")));
    QCOMPARE(record.value(QStringLiteral("session_status")).toString(), QStringLiteral("NULL"));
    QCOMPARE(record.value(QStringLiteral("user_id")).toString(), Platform::userName());
    QCOMPARE(record.value(QStringLiteral("webinar_id")).toString(), QStringLiteral("w-1"));
    QCOMPARE(record.value(QStringLiteral("version")).toString(), QStringLiteral("4.9.1 ( dfecf2b0 )"));
}

// The stream figures known at the tick follow the record's own members.
void TstUlpFecHelper::recordCarriesStreamFigures()
{
    UlpFecHelper helper(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, m_jsonLogger.get(), QString(), 0.0, 0.0);
    helper.setEndpointPlace(endpointFrom({QStringLiteral("239.1.1.1"), 5000, 5.0, QStringLiteral("fec")}), 2, 3);
    helper.logTick(60000);
    const QStringList lines = writtenLines();
    QCOMPARE(lines.size(), 1);
    const QString tail = QStringLiteral("\"webinar_id\":\"\",\"endpoint\":\"fec://239.1.1.1:5000\","
                                        "\"endpoint_count\":3,\"endpoint_position\":2}");
    QVERIFY2(lines.first().endsWith(tail), qPrintable(lines.first()));
}

// A helper whose pipeline could not be built (here: no VP8 depayloader) still ticks.
void TstUlpFecHelper::withoutPipeline()
{
    GstRegistry *registry = gst_registry_get();
    const std::unique_ptr<GstPluginFeature, GstObjectDeleter> depayloader(
        gst_registry_lookup_feature(registry, "rtpvp8depay"));
    QVERIFY(depayloader);
    gst_registry_remove_feature(registry, depayloader.get());
    UlpFecHelper helper(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 5000000000, m_jsonLogger.get(), QString(), 0.0, 0.0);
    gst_registry_add_feature(registry, depayloader.get());
    QVERIFY(!helper.pipeline());

    helper.logTick(120000);
    const QStringList lines = writtenLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(lines.first().toUtf8()).object().value(QStringLiteral("session_status")),
             QJsonValue(QStringLiteral("NULL")));

    messageTypes.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessageTypes);
    helper.setMute(true);
    helper.setVolume(0.5f);
    qInstallMessageHandler(previous);
    QCOMPARE(messageTypes, QList<QtMsgType>({QtDebugMsg, QtDebugMsg}));
}

void TstUlpFecHelper::ticksEveryFiveSeconds()
{
    UlpFecHelper helper(onePathEndpoint(QStringLiteral("fec"), QStringLiteral("239.1.1.1"), 5000), 0, m_jsonLogger.get(), QString(), 0.0, 0.0);
    const QTimer *timer = helper.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(writtenLines().isEmpty());
}

QTEST_MAIN(TstUlpFecHelper)
#include "tst_ulpfechelper.moc"
