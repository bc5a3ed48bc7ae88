// The application object: second-launch messages, the failure-limit action, the start-up aids,
// the network report and the start-up helpers.
#include "capturedmessages.h"
#include "orvexapptestmain.h"

#include "app/startup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QSignalSpy>
#include <QThread>

#include <vector>

namespace {
// The cast is unchecked: it holds only while the process's application object is an OrvexApp.
OrvexApp *app() { return static_cast<OrvexApp *>(QCoreApplication::instance()); }

// Takes the place of the program's QML root object and keeps each call as one string, in order of
// arrival: a URL call as "value,open", a statistics call as its JSON text. The tests read the list
// back through the property "calls".
const QByteArray qaRecorder = R"qml(
import QtQuick 2.0
QtObject {
    property var calls: []
    function orvex_set_qaUrl(value, open) { var c = calls; c.push(value + "," + open); calls = c }
    function orvex_update_statistics(figures) { var c = calls; c.push(JSON.stringify(figures)); calls = c }
}
)qml";
} // namespace

// All tests work on the one application object, so what a test leaves in it would reach the next.
// Qt Test runs init and cleanup around each test function and each data row, which gives every row
// an empty stream list and a fresh message capture.
class TestOrvexApp : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        CapturedMessages::start();
        app()->m_streams.clear();
    }
    void cleanup()
    {
        CapturedMessages::stop();
        app()->m_engine = nullptr; // a failed check must not leave a destroyed engine behind
    }

    void secondLaunchMessage_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("program path and URL")
            << QByteArray("/usr/bin/Orvex orvex://open?globalUrl=fec://239.1.1.5:5000") << QStringList{"239.1.1.5"};
        QTest::newRow("tokens after the URL ignored")
            << QByteArray("/usr/bin/Orvex orvex://open?globalUrl=fec://239.1.1.6:5000 extra orvex://x?globalUrl=fec://9.9.9.9:1")
            << QStringList{"239.1.1.6"};
        // Split at blanks, this path yields two tokens before the URL, so the URL cannot be found
        // by taking the second token.
        QTest::newRow("program path with spaces")
            << QByteArray("/opt/My Programs/Orvex orvex://open?globalUrl=fec://239.1.1.7:5000") << QStringList{"239.1.1.7"};
        QTest::newRow("one token") << QByteArray("/usr/bin/Orvex") << QStringList{};
        static const char garbage[] = "\xff\xfe \x00\x01 %%%";   // holds a NUL: sized by the array
        // The array has 9 bytes plus the terminator, which the - 1 drops. Without a size, the byte
        // array would end at the NUL, after 3 bytes.
        QTest::newRow("garbage") << QByteArray(garbage, sizeof garbage - 1) << QStringList{};
    }
    void secondLaunchMessage()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, hosts);
        // The spy records only what is emitted after its construction, so it has to exist before
        // the message is handed in.
        QSignalSpy restarts(app(), &OrvexApp::restartPipeline);
        app()->onMessageReceived(3, message);
        QStringList got;
        for (const Endpoint &stream : qAsConst(app()->m_streams))
            got << endpointSettings(stream).host;
        QCOMPARE(got, hosts);
        QVERIFY(CapturedMessages::all().first().startsWith("Message received: "));
        // A message without a usable URL is still logged, but must not restart the pipeline; one
        // with a URL restarts it exactly once.
        QCOMPARE(restarts.size(), hosts.isEmpty() ? 0 : 1);
    }

    void userActionOpensOnce()
    {
        QQmlApplicationEngine engine;
        engine.loadData(qaRecorder);
        app()->m_engine = &engine;
        // Set by hand, since the engine here holds only the recorder and not the program's own
        // QML.
        app()->m_qmlLoaded = true;
        app()->m_failureMessageUrl = "https://example.org/help";
        app()->openUserActionUrl();
        // The second call must leave no trace: one recorded call and one log message are expected
        // after both.
        app()->openUserActionUrl();
        QCOMPARE(engine.rootObjects().first()->property("calls").toStringList(),
                 QStringList{"https://example.org/help,true"});
        QCOMPARE(CapturedMessages::all().filter("Failure max tolerance reached, opening user action URL: ").size(), 1);

        // The statistics simulator feeds made-up figures at each of four steps (4 s apart in the
        // program, a quarter second here).
        constexpr int stepMs = 250;
        QElapsedTimer clock;
        clock.start();
        app()->startStatisticsSimulator(true, stepMs);
        // The recorder still holds the URL call from above, so 1 + 4 steps make 5 entries.
        QTRY_COMPARE_WITH_TIMEOUT(engine.rootObjects().first()->property("calls").toStringList().size(), 5, 20000);
        // 4 * 250 * 95 / 100 = 950 ms is the least time the four steps may take.
        QVERIFY(clock.elapsed() >= 4 * stepMs * 95 / 100); // coarse timers may fire up to 5% early
        const QStringList calls = engine.rootObjects().first()->property("calls").toStringList();
        // Skips the URL call, which is no JSON. A missing bitrate reads as -1 and fails the range
        // check, whereas the other figures read as 0 when missing.
        for (const QString &call : calls.mid(1)) {
            const QJsonObject figures = QJsonDocument::fromJson(call.toUtf8()).object();
            const double bitrate = figures.value("bitrate").toDouble(-1);
            QVERIFY(bitrate >= 0 && bitrate <= 32767000);
            QVERIFY(figures.value("packetsLost").toDouble() <= figures.value("packetsReceived").toDouble());
            QCOMPARE(figures.value("fecRecovered").toDouble() + figures.value("fecUnrecovered").toDouble(),
                     figures.value("packetsLost").toDouble());
            QCOMPARE(figures.value("width").toInt(), 1280);
        }
        const QStringList iterations = CapturedMessages::all().filter("Simulating statistics, iteration: ");
        QCOMPARE(iterations.size(), 4);
        QVERIFY(iterations.last().contains("4  of 4"));
    }

    void testPatternAfterTwoSeconds()
    {
        QStringList order;
        // Both signals write into one list, which shows their order relative to each other; two
        // separate spies would only show that each came.
        auto patternConnection = connect(app(), &OrvexApp::setTestPattern, [&](const QString &p) { order << p; });
        auto restartConnection = connect(app(), &OrvexApp::restartPipeline, [&] { order << "restart"; });
        QElapsedTimer clock;
        clock.start();
        app()->scheduleTestPattern(true);
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 4000);
        QVERIFY(clock.elapsed() >= 1900); // coarse timers may fire up to 5% early
        QCOMPARE(order, (QStringList{"ball", "restart"}));
        QVERIFY(CapturedMessages::all().contains("Running the test pattern"));
        // The lambdas refer to the local list, while the application object lives on into later
        // tests, so the connections have to end with this function.
        disconnect(patternConnection);
        disconnect(restartConnection);
    }

    void protocolHandlerSimulator()
    {
        QSignalSpy restarts(app(), &OrvexApp::restartPipeline);
        app()->startProtocolHandlerSimulator(QString());
        // An empty URL must start nothing; the wait gives a wrongly started timer the time to show
        // itself.
        QTest::qWait(300);
        QCOMPARE(restarts.size(), 0);
        app()->startProtocolHandlerSimulator("orvex://open?globalUrl=fec://239.1.1.9:5000");
        // The simulator delivers the URL twice, hence two restarts. The repeated URL must still
        // leave a single stream.
        QTRY_COMPARE_WITH_TIMEOUT(restarts.size(), 2, 2000);
        QCOMPARE(app()->m_streams.size(), 1);
    }

    void networkReport()
    {
        app()->printNetworkInterfaces();
        QVERIFY(!CapturedMessages::all().isEmpty());
        QVERIFY(CapturedMessages::all().first().startsWith("There are "));
        // The report has to print the same three lines for each interface, so their counts must
        // agree whatever interfaces the machine has.
        const QStringList flags = CapturedMessages::all().filter("   Flags=");
        QCOMPARE(CapturedMessages::all().filter("   Type=").size(), flags.size());
        QCOMPARE(CapturedMessages::all().filter("   Address(es)=").size(), flags.size());
        // Loopback is up and carries 127.0.0.1 on every Linux machine.
        QVERIFY(!flags.filter("Up    Running").isEmpty() || !flags.filter(" Up ").isEmpty());
        QVERIFY(!CapturedMessages::all().filter("127.0.0.1").isEmpty());
    }

    void registryPath_data()
    {
        QTest::addColumn<QByteArray>("localAppData");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("expected");
        // A null value stands for an unset variable. LOCALAPPDATA wins over HOME, and only the
        // path under HOME gets the .orvex directory in between.
        QTest::newRow("local app data") << QByteArray("/data/local") << QByteArray("/home/u")
                                        << QByteArray("/data/local/orvex-registry-4.9.1- dfecf2b0 .bin");
        QTest::newRow("home only") << QByteArray() << QByteArray("/home/with space")
                                   << QByteArray("/home/with space/.orvex/orvex-registry-4.9.1- dfecf2b0 .bin");
        QTest::newRow("neither") << QByteArray() << QByteArray() << QByteArray("unchanged");
    }
    void registryPath()
    {
        QFETCH(QByteArray, localAppData);
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, expected);
        const QByteArray savedHome = qgetenv("HOME");
        if (localAppData.isNull())
            qunsetenv("LOCALAPPDATA");
        else
            qputenv("LOCALAPPDATA", localAppData);
        if (home.isNull())
            qunsetenv("HOME");
        else
            qputenv("HOME", home);
        // A marker that shows whether the function wrote the variable: with neither directory
        // known it must survive.
        qputenv("GST_REGISTRY", "unchanged");
        exportGstRegistryPath();
        // The result is read and the environment put back before the comparison, because a failed
        // QCOMPARE returns at once and would leave the changed HOME to later tests.
        const QByteArray got = qgetenv("GST_REGISTRY");
        qunsetenv("LOCALAPPDATA");
        qputenv("HOME", savedHome);
        QCOMPARE(got, expected);
        // 35 is the length of the file name at the end of the expected paths, with the blanks on
        // both sides of the build number counted.
        QCOMPARE(gstRegistryFileName().size(), 35);
    }

    void imageAtlasSize_data()
    {
        QTest::addColumn<QByteArray>("userWidth");
        QTest::addColumn<QByteArray>("expectedWidth");
        QTest::newRow("nothing set") << QByteArray() << QByteArray("512");
        // Width and height are treated separately: a width from the user stays, and the height
        // still gets its 512.
        QTest::newRow("width set by the user") << QByteArray("2048") << QByteArray("2048");
    }
    void imageAtlasSize()
    {
        QFETCH(QByteArray, userWidth);
        QFETCH(QByteArray, expectedWidth);
        // Clears what the surrounding environment may have set, so that only the row's value
        // counts.
        qunsetenv("QSG_ATLAS_WIDTH");
        qunsetenv("QSG_ATLAS_HEIGHT");
        if (!userWidth.isNull())
            qputenv("QSG_ATLAS_WIDTH", userWidth);
        limitImageAtlasSize();
        const QByteArray width = qgetenv("QSG_ATLAS_WIDTH");
        const QByteArray height = qgetenv("QSG_ATLAS_HEIGHT");
        qunsetenv("QSG_ATLAS_WIDTH");
        qunsetenv("QSG_ATLAS_HEIGHT");
        QCOMPARE(width, expectedWidth);
        QCOMPARE(height, QByteArray("512"));
    }

    void softwareRasterizerThreads_data()
    {
        QTest::addColumn<QByteArray>("userThreads");
        QTest::addColumn<QByteArray>("expectedThreads");
        // The default follows the machine but stops at 4: 2 threads give "2", 16 give "4". The
        // user's 12 in the next row is above that limit and stands.
        QTest::newRow("nothing set") << QByteArray() << QByteArray::number(qMin(4, QThread::idealThreadCount()));
        QTest::newRow("set by the user") << QByteArray("12") << QByteArray("12");
    }
    void softwareRasterizerThreads()
    {
        QFETCH(QByteArray, userThreads);
        QFETCH(QByteArray, expectedThreads);
        qunsetenv("LP_NUM_THREADS");
        if (!userThreads.isNull())
            qputenv("LP_NUM_THREADS", userThreads);
        limitSoftwareRasterizerThreads();
        const QByteArray threads = qgetenv("LP_NUM_THREADS");
        qunsetenv("LP_NUM_THREADS");
        QCOMPARE(threads, expectedThreads);
    }

    void commandLineReply_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<QString>("expectedStart"); // null: no reply, the program starts as always
        QTest::newRow("help") << QByteArrayList{"orvex", "--help"} << "Usage: orvex [LAUNCH-URL]\n";
        QTest::newRow("short help") << QByteArrayList{"orvex", "-h", "x"} << "Usage: orvex [LAUNCH-URL]\n";
        QTest::newRow("version") << QByteArrayList{"orvex", "--version"} << "orvex 4.9.1 (build dfecf2b0)\n";
        QTest::newRow("no argument") << QByteArrayList{"orvex"} << QString();
        // The option text inside a URL is part of that argument and must not be taken for an
        // option.
        QTest::newRow("launch URL") << QByteArrayList{"orvex", "orvex://open?globalUrl=--help"} << QString();
        QTest::newRow("only the first argument counts")
            << QByteArrayList{"orvex", "orvex://open", "--version"} << QString();
        // Only the whole word counts: an argument that merely begins with --help gets no reply.
        QTest::newRow("other option") << QByteArrayList{"orvex", "--helpme"} << QString();
    }
    void commandLineReply()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(QString, expectedStart);
        // Rebuilds what main receives: the closing null pointer is in the array but not in the
        // count. The pointers refer to the bytes in arguments, which must outlive the call.
        std::vector<const char *> argv;
        for (const QByteArray &argument : arguments)
            argv.push_back(argument.constData());
        argv.push_back(nullptr);
        // The leading :: is needed, as the test function of the same name hides the program's
        // function.
        const QString reply = ::commandLineReply(int(arguments.size()), argv.data());
        // Tells "no reply" (null) from an empty reply. In the rows without a reply the next check
        // passes too, since a null string starts with a null string.
        QCOMPARE(reply.isNull(), expectedStart.isNull());
        QVERIFY2(reply.startsWith(expectedStart), qPrintable(reply));
    }

    // --help (and the manual page made from it) and the README's table of launch keys say the
    // same: every key of the table with its effect, in the same words, and no key more.
    void helpAndReadmeListTheSameKeys()
    {
        // The test needs ORVEX_SOURCE_DIR in its environment to find the README.
        QFile readme(qEnvironmentVariable("ORVEX_SOURCE_DIR") + "/README.md");
        QVERIFY2(readme.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(readme.fileName()));
        const QStringList lines = QString::fromUtf8(readme.readAll()).split('\n');
        const int header = lines.indexOf("| key | value | effect |");
        QVERIFY(header >= 0);
        const char *argv[] = {"orvex", "--help", nullptr};
        // Folding line breaks and indentation into single blanks lets an effect that is wrapped
        // over several help lines match its one table cell.
        const QString help = ::commandLineReply(2, argv).simplified();
        int helpEntries = 0;
        // Counts on the unfolded text, because the indentation marks an entry: two blanks, then a
        // key followed by = or a comma. Continuation lines, indented by six or more, are left out.
        for (const QString &line : ::commandLineReply(2, argv).split('\n')) {
            if (line.startsWith("  ") && !line.startsWith("      ") && line.contains(QRegularExpression("^  [a-z]+[A-Za-z_]*[=,]")))
                ++helpEntries;
        }
        int rows = 0;
        // Starts two lines below the header to pass over the separator row, and ends at the first
        // line that is not part of the table.
        for (int i = header + 2; i < lines.size() && lines.at(i).startsWith('|'); ++i, ++rows) {
            const QStringList cells = lines.at(i).split('|');
            // Three columns between outer bars split into five cells, the first and last empty:
            // the keys are in cell 1, the effect in cell 3. A bar inside a cell would shift them
            // and fails here.
            QCOMPARE(cells.size(), 5);
            const QString effect = QString(cells.at(3)).remove('`').simplified();
            QVERIFY2(help.contains(effect), qPrintable("--help lacks: " + effect));
            // A row may list several keys separated by commas. Each is looked up, but the row
            // counts once, like its entry in the help.
            for (QString key : cells.at(1).split(',')) {
                key = key.remove('`').simplified();
                QVERIFY2(help.contains(key), qPrintable("--help lacks the key " + key));
            }
        }
        QVERIFY(rows > 10);
        // The lookups above only prove that the help covers the README; equal counts rule out an
        // extra entry in the help.
        QCOMPARE(helpEntries, rows);
    }

    void secondaryMessageJoinsArguments()
    {
        // The arguments are joined by single blanks without quotes, so a path with blanks can no
        // longer be told from several arguments; secondLaunchMessage covers how such a message is
        // read.
        QCOMPARE(secondaryInstanceMessage({"/opt/My Programs/Orvex", "orvex://a?b=1", "x"}),
                 QByteArray("/opt/My Programs/Orvex orvex://a?b=1 x"));
    }
};

ORVEX_APP_TEST_MAIN(TestOrvexApp)
#include "tst_orvexapp.moc"
