// The message handler: line format, volume lines, early lines and delivery from many threads.
#include "logging/applogger.h"
#include "logging/messagehandler.h"
#include "filelines.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

// A started writer on a file of its own, published to the handler while the object lives.
class CapturedLog {
public:
    // The members are built in the order of their declarations, so the folder exists before the
    // file is named in it and the file before the writer takes its address. They are destroyed in
    // reverse, writer first and folder last, so keep that order.
    CapturedLog() : m_file(m_dir.filePath(QStringLiteral("orvex-app.log"))), m_logger(&m_file)
    {
        m_logger.start();
        setMessageHandlerLogger(&m_logger);
    }
    // This body runs before the members are destroyed, so the handler lets go of the writer while
    // it still exists.
    ~CapturedLog() { setMessageHandlerLogger(nullptr); }

    // Goes back to the file at each call, so pageConsoleLines() can poll for a line that comes
    // later. The tests call this straight after logging, with no wait of their own.
    QStringList lines() const { return fileLines(m_file.fileName()); }

private:
    QTemporaryDir m_dir;
    QFile m_file;
    AppLogger m_logger;
};

bool anyLineContains(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return true;
    return false;
}

// Turns an empty table cell into a missing context field: constData() of a null QByteArray points
// to an empty string, not to null. The pointer belongs to text and is valid only as long as text
// is.
const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

// Calls the handler directly, so a test can choose the context and nothing has to be installed.
// With the defaults and line number 0, a line ends in "[::0]".
void logDebug(const QString &text, const char *file = nullptr, const char *function = nullptr,
              const char *category = nullptr)
{
    messageHandler(QtDebugMsg, QMessageLogContext(file, 0, function, category), text);
}

// As the main window's volume function writes it through QML's console.
void logWindowVolume(const QString &text)
{
    // The same file, function and category as the window rows of volume_data(), the combination
    // that gets a volume forwarded.
    logDebug(text, "qrc:/main.qml", "announceVolume", "qml");
}

// Destroyed after Qt's own global data, as the process ends: the line it writes then must not
// bring the process down (the last test publishes a writer for it).
struct LogsDuringStaticDestruction {
    ~LogsDuringStaticDestruction() { logDebug(QString::fromUtf8("written during static destruction: Grüße")); }
} logsDuringStaticDestruction;

// One call of the volume receiver, with the fields in the order of its arguments, so that {l, t}
// fills them.
struct VolumeCall {
    float level;
    QString text;
};

} // namespace

// The handler's state is shared by the whole process. Lines logged while no writer is published
// are held and go to the next one, so a test that leaves some behind would upset the line counts
// of a later test. Qt Test runs the functions in the order declared here.
class TestMessageHandler : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row too, and also when a check has failed and returned early. The
    // receiver in volume() refers to a local list, so it must not stay set for the next row.
    void cleanup() { setMessageHandlerVolumeReceiver(nullptr); }

    void lineFormat_data()
    {
        // The values of a row must follow in the order of these columns, and lineFormat() fetches
        // them by the same names and types. The message type is stored as int and cast back there.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");

        const QTime morning(9, 30, 5);
        QTest::addRow("debug from own code")
            << int(QtDebugMsg) << QByteArray() << QByteArray() << 0 << "Opening stream" << morning
            << "2025-03-14.09:30:05 ( dfecf2b0 :D) Opening stream [::0]";
        QTest::addRow("info") << int(QtInfoMsg) << QByteArray() << QByteArray() << 0 << "x" << morning
                              << "2025-03-14.09:30:05 ( dfecf2b0 :I) x [::0]";
        QTest::addRow("warning from own code")
            << int(QtWarningMsg) << QByteArray() << QByteArray() << 0 << "Opening stream" << morning
            << "2025-03-14.09:30:05 ( dfecf2b0 :W) Opening stream [::0]";
        QTest::addRow("warning from QML")
            << int(QtWarningMsg) << QByteArray("qrc:/main.qml") << QByteArray("play") << 12
            << "Opening stream" << morning
            << "2025-03-14.09:30:05 ( dfecf2b0 :W) Opening stream [qrc:/main.qml:play:12]";
        QTest::addRow("critical") << int(QtCriticalMsg) << QByteArray() << QByteArray() << 0 << "x"
                                  << morning << "2025-03-14.09:30:05 ( dfecf2b0 :C) x [::0]";
        QTest::addRow("fatal") << int(QtFatalMsg) << QByteArray() << QByteArray() << 0 << "x" << morning
                               << "2025-03-14.09:30:05 ( dfecf2b0 :F) x [::0]";
        // QString::arg() would take %1 and %6 in the text for places to fill, and also the %3 of
        // %3A and the %2 of %2F. The text must therefore not pass through a later arg() call once
        // it is in the line.
        QTest::addRow("field references in the text stay")
            << int(QtDebugMsg) << QByteArray() << QByteArray() << 0
            << "GET http%3A%2F%2Fhost%2Fa %1 %6 %%5" << morning
            << "2025-03-14.09:30:05 ( dfecf2b0 :D) GET http%3A%2F%2Fhost%2Fa %1 %6 %%5 [::0]";
        QTest::addRow("afternoon on the 24-hour clock")
            << int(QtDebugMsg) << QByteArray() << QByteArray() << 0 << "x" << QTime(21, 5, 9)
            << "2025-03-14.21:05:09 ( dfecf2b0 :D) x [::0]";
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, function);
        QFETCH(int, line);
        QFETCH(QString, message);
        QFETCH(QTime, time);
        QFETCH(QString, expected);

        // The line looks the same whatever the user's locale.
        const QLocale previous;
        // This locale writes numbers with other digits than 0 to 9, so a time or line number
        // formatted by the default locale would show up in the comparison.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        // The 789 ms added to the time must be dropped, not rounded: 09:30:05.789 is still
        // expected as 09:30:05.
        const QString formatted =
            formatLogLine(QtMsgType(type), QMessageLogContext(orNull(file), line, orNull(function), nullptr),
                          message, QDateTime(QDate(2025, 3, 14), time.addMSecs(789)));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the locale set for the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(formatted, expected);
    }

    void volume_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QByteArray>("category");
        QTest::addColumn<bool>("forwarded");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("level");

        const QByteArray qml("qrc:/main.qml");
        const QByteArray volumeFunction("announceVolume");
        const QByteArray console("qml");
        // The tag is passed through "%s" because addRow() reads its first argument as a format
        // string.
        auto window = [&](const char *tag, const char *message) -> QTestData & {
            return QTest::addRow("%s", tag) << message << qml << volumeFunction << console;
        };
        // The text is what follows the opening parenthesis, at most four characters, without the
        // closing one. Here these four are "100)" and leave "100"; for 37.56 they are "37.5", and
        // the level is read from that shortened text.
        window("100", "setVolume(100)") << true << "100" << 100.0f;
        window("50", "setVolume(50)") << true << "50" << 50.0f;
        window("0", "setVolume(0)") << true << "0" << 0.0f;
        window("four characters", "setVolume(37.56)") << true << "37.5" << 37.5f;
        window("four characters, no parenthesis", "setVolume(0.125)") << true << "0.12" << 0.12f;
        // Only the level is brought into the range 0 to 100; the text stays as written. So 999
        // gives level 100 with the text "999", and -5 gives level 0 with "-5".
        window("above the slider", "setVolume(999)") << true << "999" << 100.0f;
        window("below the slider", "setVolume(-5)") << true << "-5" << 0.0f;
        window("not a number", "setVolume(loud)") << true << "loud" << 0.0f;
        // Infinity is expected to give 0, not the upper end of 100 that limiting the range alone
        // would give.
        window("not finite", "setVolume(inf)") << true << "inf" << 0.0f;
        window("not at the start", "(note) setVolume(50)") << false << "" << 0.0f;
        window("no parenthesis", "setVolume") << false << "" << 0.0f;

        const QByteArray none;
        // From here on the text would set a volume if it came from the window, but part of the
        // context differs. In this row file and category do match, so the function name alone has
        // to decide.
        QTest::addRow("navigation address the window logs")
            << "setVolume(999)" << qml << QByteArray("onNavigationRequested") << console << false << "" << 0.0f;
        QTest::addRow("web page naming itself after the window")
            << "setVolume(100)" << qml << none << QByteArray("js") << false << "" << 0.0f;
        QTest::addRow("web page in a panel")
            << "setVolume(100)" << QByteArray("https://example.com/qa.js") << none << QByteArray("js") << false
            << "" << 0.0f;
        QTest::addRow("own code, release build") << "setVolume(100)" << none << none << none << false << "" << 0.0f;
        // The reverse case: the function name matches, but the file and the category do not.
        QTest::addRow("own code, debug build")
            << "setVolume(100)" << QByteArray("src/app/orvexapp.cpp") << volumeFunction << QByteArray("default")
            << false << "" << 0.0f;
    }
    // A line that sets no volume is logged as it is.
    void volume()
    {
        QFETCH(QString, message);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, function);
        QFETCH(QByteArray, category);
        QFETCH(bool, forwarded);
        QFETCH(QString, text);
        QFETCH(float, level);

        QList<VolumeCall> calls;
        // The list is checked right after the log call, so the receiver has to be called before
        // messageHandler() returns.
        setMessageHandlerVolumeReceiver([&calls](float l, const QString &t) { calls.append({l, t}); });
        CapturedLog log;
        logDebug(message, orNull(file), orNull(function), orNull(category));

        QCOMPARE(calls.size(), forwarded ? 1 : 0);
        if (forwarded) {
            QCOMPARE(calls.first().text, text);
            // QCOMPARE allows floats a small relative difference, enough for a parsed 0.12. An
            // expected 0 still matches only 0 itself.
            QCOMPARE(calls.first().level, level);
        }
        // A line goes one way or the other: a forwarded volume must not appear in the log, and a
        // line that was not forwarded must.
        QCOMPARE(anyLineContains(log.lines(), message), !forwarded);
    }

    // No receiver is set here, since cleanup() removes it after every test. The line still counts
    // as a volume line, so it is neither forwarded nor logged.
    void volumeWithoutPipelineIsDropped()
    {
        CapturedLog log;
        logWindowVolume(QStringLiteral("setVolume(40)"));
        QVERIFY(!anyLineContains(log.lines(), QStringLiteral("setVolume")));
    }

    // The pipeline logs its own line about the change while the volume is being forwarded.
    void volumeReceiverMayLog()
    {
        // The receiver enters messageHandler() again on the same thread. Its line has to reach the
        // file, unlike the one in messageWrittenUnderTheLockIsDropped(), so the handler must not
        // call the receiver from inside a delivery. The text does not start with "setVolume(", so
        // it is not forwarded again.
        setMessageHandlerVolumeReceiver([](float, const QString &text) {
            logDebug(QStringLiteral("Setting volume inside PipelineManager ") + text);
        });
        CapturedLog log;
        logWindowVolume(QStringLiteral("setVolume(80)"));
        QVERIFY(anyLineContains(log.lines(), QStringLiteral("Setting volume inside PipelineManager 80")));
    }

    void messageWrittenUnderTheLockIsDropped()
    {
        CapturedLog log;
        // The line is logged by the very thread that is busy with the delivery, so waiting for
        // that delivery to end would never finish. The line after it shows that the handler
        // delivers again afterwards.
        runInsideDelivery([] { logDebug(QStringLiteral("written under the lock")); });
        logDebug(QStringLiteral("written after"));
        const QStringList lines = log.lines();
        QVERIFY(!anyLineContains(lines, QStringLiteral("written under the lock")));
        QVERIFY(anyLineContains(lines, QStringLiteral("written after")));
    }

    void earlyLinesComeFirst()
    {
        logDebug(QStringLiteral("early one"));
        logDebug(QStringLiteral("early two"));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("orvex-app.log")));
        AppLogger logger(&file);
        setMessageHandlerLogger(&logger);
        // Logged after the writer is published but before it is started, so the writer has to keep
        // the line until start() and put it behind the two held ones.
        logDebug(QStringLiteral("after the writer"));
        logger.start();
        // Unpublished before the checks, since a failing one returns and destroys the local
        // writer.
        setMessageHandlerLogger(nullptr);

        const QStringList lines = fileLines(file.fileName());
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).endsWith(QStringLiteral(":D) early one [::0]")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral(":D) early two [::0]")));
        QVERIFY(lines.at(2).endsWith(QStringLiteral(":D) after the writer [::0]")));
    }

    // Long lines reach the bound on the held text long before the bound on the count.
    void earlyLinesAreBounded()
    {
        const QString padding(1000, QLatin1Char('x'));
        // Two bytes for each UTF-16 character. A line with a three-digit number has 35 characters
        // up to the text, 1010 of text and 6 of context: 1051 characters or 2102 bytes, close to
        // the estimate of 2100. The ten extra lines below make sure that the bound is passed.
        const qint64 lineBytes = 2 * (padding.size() + 50);   // with the time stamp and context
        const int count = int(BoundedLines::maxBytes / lineBytes) + 10;
        for (int i = 0; i < count; ++i)
            logDebug(QStringLiteral("early %1 ").arg(i) + padding);
        CapturedLog log;
        logDebug(QStringLiteral("after the writer"));

        const QStringList lines = log.lines();
        const QRegularExpression notice(QStringLiteral(":W\\) Log lines dropped before the log writer existed: (\\d+) \\[::0\\]$"));
        const QRegularExpressionMatch dropped = notice.match(lines.first());
        QVERIFY2(dropped.hasMatch(), qPrintable(lines.first()));
        const int kept = count - dropped.captured(1).toInt();
        QVERIFY(kept > 0 && kept < count);
        // The kept lines, plus the notice before them and the line logged after the writer was
        // published.
        QCOMPARE(lines.size(), kept + 2);
        qint64 heldBytes = 0;
        for (int i = 0; i < kept; ++i) {
            // The oldest lines are the ones dropped. With 100 logged and 12 dropped, 88 are kept
            // and the first of them is "early 12", at index 1 behind the notice. The "x" after the
            // number keeps 1 from matching 12.
            QVERIFY(lines.at(i + 1).contains(QStringLiteral(") early %1 x").arg(count - kept + i)));
            heldBytes += 2 * lines.at(i + 1).size();
        }
        QVERIFY(heldBytes <= BoundedLines::maxBytes);
        QVERIFY(lines.last().contains(QStringLiteral(") after the writer [")));
    }

    void overlongLineIsCutWithAMark()
    {
        const int over = 500;
        BoundedLines held;
        held.append(QString(BoundedLines::maxLineLength + over, QLatin1Char('a')) + QLatin1Char('z'));
        QCOMPARE(held.lines.size(), 1);
        const QString &line = held.lines.first();
        QVERIFY(line.startsWith(QString(BoundedLines::maxLineLength, QLatin1Char('a')) + QLatin1Char(' ')));
        // The closing 'z' is cut as well, so the mark counts 501 characters, not 500.
        QVERIFY(line.endsWith(QStringLiteral(" [line cut: %1 more characters]").arg(over + 1)));
        // The size is counted after the cut and includes the mark.
        QCOMPARE(held.bytes, qint64(2 * line.size()));
    }

    // Every message's text is kept to maxMessageBytes of UTF-8, cut after a whole character.
    void longTextIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("cut");
        const QString ascii(maxMessageBytes, QLatin1Char('a'));
        QTest::addRow("at the limit") << ascii << ascii << 0;
        QTest::addRow("one byte over") << ascii + 'b' << ascii << 1;
        QTest::addRow("a megabyte") << QString(1024 * 1024, QLatin1Char('c')) << QString(maxMessageBytes, QLatin1Char('c'))
                                    << 1024 * 1024 - maxMessageBytes;
        // 'a' then two-byte letters: the last one that fits whole ends one byte short of the limit.
        QTest::addRow("two-byte letters") << 'a' + QString(2000, QChar(0xe9)) << 'a' + QString(1023, QChar(0xe9))
                                          << 2 * 977;
        const QString pair = QString::fromUcs4(U"\U0001F600");
        // 600 spaces of one byte and 362 characters of four make 2048 bytes, and one more would
        // end at 2052. The other 38 are cut, which the mark counts as 152 bytes. Each character is
        // two QChars, so a cut between those would break it.
        QTest::addRow("four-byte pairs kept whole") << QString(600, QLatin1Char(' ')) + pair.repeated(400)
                                                    << QString(600, QLatin1Char(' ')) + pair.repeated(362)
                                                    << 4 * 38;
    }
    void longTextIsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(int, cut);
        const QString bounded = boundedMessage(text);
        // The mark is added on top of the limit and counts bytes, not characters: of 2000 two-byte
        // letters 1023 stay, and the 977 others are given as 1954 bytes. Text within the limit
        // gets no mark.
        QCOMPARE(bounded, cut == 0 ? kept : kept + QStringLiteral("… (%1 bytes cut)").arg(cut));
        CapturedLog log;
        logDebug(text);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().contains(bounded + QStringLiteral(" [::0]")));
    }

    // A web page's console line, as Qt WebEngine writes it: never above warning, and its repeats
    // counted into one summary; the program's own critical lines stay critical.
    void pageConsoleLines()
    {
        CapturedLog log;
        const QMessageLogContext page("https://qa.example.org/flood.js", 7, nullptr, "js");
        // Few enough to be logged within the summary's second even in a sanitizer build.
        const QString flood = QStringLiteral("flood ") + QString(64 * 1024, QLatin1Char('x'));
        // The first of the 20 lines is logged and the other 19 are only counted, which is the
        // number the summary gives later.
        for (int i = 0; i < 20; ++i)
            messageHandler(QtCriticalMsg, page, flood);
        messageHandler(QtCriticalMsg, page, QStringLiteral("another page line"));
        messageHandler(QtCriticalMsg, QMessageLogContext(), QStringLiteral("the program's own error"));
        // A line break of the page's would make a line that reads as the program's.
        messageHandler(QtWarningMsg, page, QStringLiteral("one\r\n2025-03-14.09:30:05 ( dfecf2b0 :C) forged"));
        QStringList lines = log.lines();
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(3).contains(QStringLiteral(":W) one  2025-03-14.09:30:05 ( dfecf2b0 :C) forged [")),
                 qPrintable(lines.at(3)));
        QVERIFY2(lines.at(0).contains(QStringLiteral(":W) flood x")), qPrintable(lines.at(0).left(80)));
        // The flood text is all ASCII, so its size in characters is also its size in bytes.
        QVERIFY(lines.at(0).contains(QStringLiteral("… (%1 bytes cut)").arg(flood.size() - maxMessageBytes)));
        QVERIFY(lines.at(0).size() < maxMessageBytes + 200);
        QVERIFY(lines.at(1).contains(QStringLiteral(":W) another page line [https://qa.example.org/flood.js::7]")));
        QVERIFY(lines.at(2).contains(QStringLiteral(":C) the program's own error")));
        // The summary comes due a second after the first line.
        QTRY_VERIFY_WITH_TIMEOUT((writeDueLogSummaries(), anyLineContains(log.lines(), QStringLiteral("(repeated 19 times)"))),
                                 10000);
        // The earlier list is a snapshot, so the file is read again for the summary. Just one line
        // has been added: page lines that came only once get no summary.
        lines = log.lines();
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(4).contains(QStringLiteral(":W) Web page console line of https://qa.example.org/flood.js: flood x")));
        QVERIFY(lines.at(4).size() < maxMessageBytes + 250);
    }

    void manyThreadsLogging()
    {
        const int threadCount = 8;
        const int linesPerThread = 2000;
        CapturedLog log;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < linesPerThread; ++i)
                    logDebug(QStringLiteral("thread %1 line %2").arg(t).arg(i));
            });
        }
        // All threads are joined before any check, because a failing one returns, and destroying a
        // std::thread that is still joinable ends the process.
        for (std::thread &thread : threads)
            thread.join();

        // Anchored at both ends, so a line with parts of another mixed into it does not match.
        const QRegularExpression whole(QStringLiteral(
            R"(^\d{4}-\d\d-\d\d\.\d\d:\d\d:\d\d \( dfecf2b0 :D\) thread (\d+) line (\d+) \[::0\]$)"));
        QVector<int> nextLine(threadCount, 0);
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), threadCount * linesPerThread);
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = whole.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const int thread = match.captured(1).toInt();
            // Lines of different threads may alternate, but those of one thread must count up from
            // 0 without a gap. Together with the total of 16000 this shows that none is lost or
            // written twice.
            QCOMPARE(match.captured(2).toInt(), nextLine[thread]++);
        }
    }

    void writerOutlivesTheProcess()
    {
        // Never deleted and left published on purpose, so that the destructor of
        // logsDuringStaticDestruction still finds a writer after main() has returned. This test
        // has to stay the last one, since cleanup() does not unpublish the writer.
        auto *logger = new AppLogger(new QFile(QStringLiteral("/dev/null")));
        logger->setConsoleEcho(true);
        logger->start();
        setMessageHandlerLogger(logger);
        logDebug(QStringLiteral("written before the end"));
    }
};

QTEST_GUILESS_MAIN(TestMessageHandler)
#include "tst_messagehandler.moc"
