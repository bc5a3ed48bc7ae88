// The application-log writer and the JSON performance-log writer.
#include "logging/applogger.h"
#include "logging/jsonlogger.h"
#include "logging/messagehandler.h"
#include "capturedmessages.h"
#include "filelines.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The program's message handler, with the given writer behind it, while the object lives.
class InstalledHandler {
public:
    // qInstallMessageHandler returns the handler it replaces, so this one call both installs the
    // program's handler and saves the old one for the destructor.
    explicit InstalledHandler(AppLogger *logger) : m_previous(qInstallMessageHandler(messageHandler))
    {
        setMessageHandlerLogger(logger);
    }
    ~InstalledHandler()
    {
        // The logger is detached before the old handler returns. In the tests the logger is
        // declared outside the block that holds this object, so it is still alive at this point.
        setMessageHandlerLogger(nullptr);
        qInstallMessageHandler(m_previous);
    }

private:
    QtMessageHandler m_previous;
};

// Only the elapsed time varies between records. The keys go in unsorted, but QJsonObject keeps
// them sorted, so jsonRecords expects date_stamp first and webinar_id last.
QJsonDocument record(double elapsedSeconds)
{
    QJsonObject object;
    object.insert(QStringLiteral("webinar_id"), QString());
    object.insert(QStringLiteral("version"), QStringLiteral("4.9.1 ( dfecf2b0 )"));
    object.insert(QStringLiteral("user_id"), QStringLiteral("jdoe"));
    object.insert(QStringLiteral("time_elapsed_since_session_start"), elapsedSeconds);
    object.insert(QStringLiteral("session_status"), QStringLiteral("PLAYING"));
    object.insert(QStringLiteral("packets_received_since_session_start"), qint64(123456789012));
    object.insert(QStringLiteral("date_stamp"), QStringLiteral("2025-03-14 09:30:05.123"));
    return QJsonDocument(object);
}

} // namespace

class TestAppLogger : public QObject {
    Q_OBJECT
private slots:
    // Lines logged before start() wait in memory and reach the file ahead of the lines start()
    // itself logs: two held, two from start() and one afterwards make the five.
    void heldLinesThenStartLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orvex-app.log"));
        QFile file(path);
        AppLogger logger(&file);
        {
            InstalledHandler handler(&logger);
            qDebug() << "first";
            qWarning() << "second";
            QVERIFY(!QFile::exists(path));
            logger.start();
            qDebug() << "after start";
        }

        // The logger is still alive and its file still open, so this finds the lines only if they
        // have already been flushed.
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(0).contains(QStringLiteral(":D) first [")));
        QVERIFY(lines.at(1).contains(QStringLiteral(":W) second [")));
        QVERIFY2(QRegularExpression(QStringLiteral(R"(:D\) Orvex app started at  "\d\d:\d\d:\d\d" \[)"))
                     .match(lines.at(2))
                     .hasMatch(),
                 qPrintable(lines.at(2)));
        QVERIFY(lines.at(3).contains(QStringLiteral(":D) Orvex app path  \"%1\" [")
                                         .arg(QCoreApplication::applicationFilePath())));
        QVERIFY(lines.at(4).contains(QStringLiteral(":D) after start [")));
    }

    void heldLinesAreBounded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orvex-app.log"));
        QFile file(path);
        AppLogger logger(&file);
        const int extra = 3;
        for (int i = 0; i < BoundedLines::maxLines + extra; ++i)
            logger.writeLine(QStringLiteral("line %1").arg(i));
        {
            InstalledHandler handler(&logger);
            logger.start();
        }

        const QStringList lines = fileLines(path);
        // The three lines after the held ones are the warning about the dropped lines and the two
        // that start() logs.
        QCOMPARE(lines.size(), BoundedLines::maxLines + 3);
        QCOMPARE(lines.first(), QStringLiteral("line %1").arg(extra));
        QCOMPARE(lines.at(BoundedLines::maxLines - 1), QStringLiteral("line %1").arg(BoundedLines::maxLines + extra - 1));
        QVERIFY(lines.at(BoundedLines::maxLines)
                    .contains(QStringLiteral(":W) Log lines dropped while the log was not started:  3 [")));
    }

    // The file is written as UTF-8 whatever the locale's encoding.
    void nonAsciiTextIsUtf8()
    {
        // ISO-8859-1 has no code for the check mark or the Japanese characters, so a writer using
        // the locale's codec would lose them. The text is written before and after start() to
        // cover both the held and the direct path.
        QTextCodec *const localeCodec = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("orvex-app.log")));
        AppLogger logger(&file);
        const QString text = QStringLiteral("Grüße ✓ 日本");
        logger.writeLine(text);
        logger.start();
        logger.writeLine(text);
        // This comes before the checks because a failed check returns at once and would leave the
        // changed codec to the later tests.
        QTextCodec::setCodecForLocale(localeCodec);

        QFile written(file.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), (text + QLatin1Char('\n') + text + QLatin1Char('\n')).toUtf8());
    }

    void unopenableFileStaysSilent()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("missing-folder/orvex-app.log")));
        AppLogger logger(&file);
        // Opening fails because the folder does not exist, yet the logger must count as started
        // and accept further lines.
        logger.start();
        QVERIFY(logger.isStarted());
        logger.writeLine(QStringLiteral("dropped"));
        QVERIFY(!file.exists());
    }

    // Both logs hold the user's launch URLs: only the user may read them, whatever the umask or an
    // earlier version left behind.
    void logFilesArePrivate_data()
    {
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("existingMode");   // -1: no file yet
        QTest::addColumn<bool>("narrowed");
        QTest::addRow("new text log") << false << -1 << false;
        QTest::addRow("text log readable by all") << false << 0644 << true;
        QTest::addRow("text log writable by group") << false << 0620 << true;
        QTest::addRow("private text log") << false << 0600 << false;
        QTest::addRow("new JSON log") << true << -1 << false;
        QTest::addRow("JSON log readable by all") << true << 0644 << true;
    }
    void logFilesArePrivate()
    {
        QFETCH(bool, json);
        QFETCH(int, existingMode);
        QFETCH(bool, narrowed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orvex-app.log"));
        if (existingMode >= 0) {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            QCOMPARE(::chmod(qPrintable(path), mode_t(existingMode)), 0);
        }
        const mode_t previousUmask = ::umask(0);   // what a careless session might have
        QFile file(path);
        CapturedMessages::start();
        if (json) {
            JsonLogger logger(&file);
            logger.open();
        } else {
            AppLogger logger(&file);
            logger.start();
        }
        CapturedMessages::stop();
        ::umask(previousUmask);

        QVERIFY(file.isOpen());
        struct stat st {};
        QCOMPARE(::stat(qPrintable(path), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        const QString warning = QStringLiteral("Log file %1 was open to other users (mode 0%2), now only to its owner")
                                    .arg(path).arg(existingMode, 3, 8);
        QCOMPARE(CapturedMessages::count(QtWarningMsg, warning), narrowed ? 1 : 0);
    }

    // A link in the log's place is not followed: the log would land wherever it points.
    void symbolicLinkRefused()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere"));
        const QString path = dir.filePath(QStringLiteral("orvex-app.json"));
        QVERIFY(QFile::link(target, path));
        QFile file(path);
        JsonLogger logger(&file);
        logger.open();
        QVERIFY(!file.isOpen());
        QVERIFY(!QFile::exists(target));
    }

    void jsonRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("orvex-app.json"));
        QFile file(path);
        JsonLogger logger(&file);
        logger.write(record(1));   // not open yet: dropped
        QVERIFY(!QFile::exists(path));
        logger.open();
        // One million must be written as 1000000, not in exponent form.
        logger.write(record(1e6));
        logger.write(record(60));
        // A later run appends to the same file.
        QFile laterFile(path);
        JsonLogger later(&laterFile);
        later.open();
        later.write(record(12));

        const QString expected = QStringLiteral(
            "{\"date_stamp\":\"2025-03-14 09:30:05.123\",\"packets_received_since_session_start\":123456789012,"
            "\"session_status\":\"PLAYING\",\"time_elapsed_since_session_start\":%1,\"user_id\":\"jdoe\","
            "\"version\":\"4.9.1 ( dfecf2b0 )\",\"webinar_id\":\"\"}");
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly | QIODevice::Text));
        // The record with elapsed time 1 is absent, and the 12 from the second logger follows the
        // earlier two instead of replacing them.
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 expected.arg(1000000) + '\n' + expected.arg(60) + '\n' + expected.arg(12) + '\n');
    }

    // Each log grows to its cap, then moves to NAME.1 once (an older NAME.1 goes) and starts anew
    // private to its owner: two files at most, the newest lines in NAME.
    void filesAreCappedAndRotatedOnce()
    {
        QTemporaryDir dir;
        const qint64 cap = 1000;
        QFile textFile(dir.filePath(QStringLiteral("orvex-app.log")));
        AppLogger text(&textFile, cap);
        text.start();
        QFile jsonFile(dir.filePath(QStringLiteral("orvex-app.json")));
        JsonLogger json(&jsonFile, cap);
        json.open();
        for (int i = 0; i < 100; ++i) {
            text.writeLine(QStringLiteral("line %1 ").arg(i, 3, 10, QLatin1Char('0')) + QString(40, QLatin1Char('x')));
            json.write(record(i));
        }
        for (QFile *file : {&textFile, &jsonFile}) {
            const QString name = file->fileName();
            QVERIFY2(QFileInfo(name).size() <= cap, qPrintable(name));
            QVERIFY2(QFileInfo(name + ".1").size() <= cap, qPrintable(name));
            QVERIFY2(QFileInfo(name + ".1").size() > cap / 2, qPrintable(name));
            QVERIFY(!QFile::exists(name + ".2"));
            QCOMPARE(QFileInfo(name).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
        const QStringList newest = fileLines(textFile.fileName());
        QVERIFY(newest.last().startsWith(QLatin1String("line 099 ")));
        QVERIFY(fileLines(textFile.fileName() + ".1").last().startsWith(
            QStringLiteral("line %1 ").arg(newest.first().mid(5, 3).toInt() - 1, 3, 10, QLatin1Char('0'))));
        QVERIFY(QFile(jsonFile.fileName()).size() > 0);
    }
};

QTEST_GUILESS_MAIN(TestAppLogger)
#include "tst_applogger.moc"
