// The configuration file: key rules, search order, bad input, loading; multicast-interface lists.
#include "capturedmessages.h"
#include "config/iniconfig.h"
#include "logging/applogger.h"
#include "logging/jsonlogger.h"
#include "logging/logwriters.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Properties = QHash<QString, QString>;

// Every message here is a debug message.
QStringList debugMessages()
{
    return CapturedMessages::texts(QtDebugMsg);
}

// The record's fields that differ from their defaults, by name.
QVariantMap changedFields(const IniSettings &s)
{
    QVariantMap fields;
    const auto text = [&fields](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.insert(QLatin1String(name), value);
    };
    const auto flag = [&fields](const char *name, bool value) {
        if (value)
            fields.insert(QLatin1String(name), true);
    };
    text("trace", s.trace);
    flag("appLog", s.appLog);
    flag("jsonLog", s.jsonLog);
    flag("useTestPattern", s.useTestPattern);
    text("qaUrl", s.qaUrl);
    text("skin", s.skin);
    text("simulateProtocolHandler", s.simulateProtocolHandler);
    text("ccUrl", s.ccUrl);
    text("logo", s.logo);
    text("headerColor", s.headerColor);
    text("ignoreCertificateErrors", s.ignoreCertificateErrors);
    flag("simulateStats", s.simulateStats);
    flag("ignoreRemoteSessionDetection", s.ignoreRemoteSessionDetection);
    flag("writeToConsole", s.writeToConsole);
    return fields;
}

// Readable by all, writable by its owner only, whatever the umask: a file the program trusts.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
}

// Points the home folder and the working directory at fresh folders while the object lives.
class Folders {
public:
    Folders() : m_previousHome(qgetenv("HOME")), m_previousCwd(QDir::currentPath())
    {
        qputenv("HOME", home.path().toUtf8());
        QDir::setCurrent(cwd.path());
    }
    ~Folders()
    {
        QDir::setCurrent(m_previousCwd);
        qputenv("HOME", m_previousHome);
    }

    QTemporaryDir home;
    QTemporaryDir cwd;

private:
    QByteArray m_previousHome;
    QString m_previousCwd;
};

} // namespace

class TestIniConfig : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        qunsetenv("ORVEX_CONFIG_INI");
        CapturedMessages::start();
    }
    void cleanup() { CapturedMessages::stop(); }

    void keyRules_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QStringList>("written");

        const QStringList none;
        QTest::addRow("appLog=false switches the log on") << QStringList{"appLog=false"}
                                                          << QVariantMap{{"appLog", true}} << none;
        QTest::addRow("appLog alone") << QStringList{"appLog"} << QVariantMap{{"appLog", true}} << none;
        QTest::addRow("spaces around =")
            << QStringList{"appLog = true"} << QVariantMap{}
            << QStringList{"ini key not recognized, you might have a typo:  \"appLog \""};
        QTest::addRow("keys are case-sensitive")
            << QStringList{"applog", "orvex_pipeline=x"} << QVariantMap{}
            << QStringList{"ini key not recognized, you might have a typo:  \"applog\"",
                           "ini key not recognized, you might have a typo:  \"orvex_pipeline\""};
        QTest::addRow("jsonLog") << QStringList{"jsonLog=no"} << QVariantMap{{"jsonLog", true}} << none;
        QTest::addRow("writeToConsole") << QStringList{"writeToConsole"}
                                        << QVariantMap{{"writeToConsole", true}} << none;
        QTest::addRow("useTestPattern")
            << QStringList{"useTestPattern=0"} << QVariantMap{{"useTestPattern", true}}
            << QStringList{"Using test pattern by if pipeline not otherwise set"};
        QTest::addRow("simulateProtocolHandler")
            << QStringList{"simulateProtocolHandler=orvex://x?a=b"}
            << QVariantMap{{"simulateProtocolHandler", "orvex://x?a=b"}}
            << QStringList{"Processing protocol handler simulator \"orvex://x?a=b\"", "Simulating protocol handler"};
        QTest::addRow("qaUrl") << QStringList{"qaUrl=https://qa"} << QVariantMap{{"qaUrl", "https://qa"}}
                               << QStringList{"Using  \"https://qa\"  for qaUrl"};
        QTest::addRow("qaUrl2 is qaUrl") << QStringList{"qaUrl2=https://qa2"}
                                         << QVariantMap{{"qaUrl", "https://qa2"}}
                                         << QStringList{"Using  \"https://qa2\"  for qaUrl"};
        QTest::addRow("ccUrl keeps later =")
            << QStringList{"ccUrl=page?a=1&b=2"} << QVariantMap{{"ccUrl", "page?a=1&b=2"}}
            << QStringList{"Using  \"page?a=1&b=2\"  for ccUrl"};
        QTest::addRow("skin") << QStringList{"skin=dark"} << QVariantMap{{"skin", "dark"}}
                              << QStringList{"Setting skin to \"dark\""};
        QTest::addRow("skin empty") << QStringList{"skin="} << QVariantMap{}
                                    << QStringList{"Setting skin to \"\""};
        QTest::addRow("same key twice")
            << QStringList{"skin=a", "skin=b"} << QVariantMap{{"skin", "b"}}
            << QStringList{"Setting skin to \"a\"", "Setting skin to \"b\""};
        QTest::addRow("logo") << QStringList{"logo=qrc:/l.png"} << QVariantMap{{"logo", "qrc:/l.png"}}
                              << QStringList{"Using  \"qrc:/l.png\"  for logo"};
        QTest::addRow("headerColor") << QStringList{"headerColor=#123456"}
                                     << QVariantMap{{"headerColor", "#123456"}}
                                     << QStringList{"Using  \"#123456\"  for headerColor"};
        QTest::addRow("simulateStats") << QStringList{"simulateStats=false"}
                                       << QVariantMap{{"simulateStats", true}}
                                       << QStringList{"Simulating statistics"};
        QTest::addRow("trace") << QStringList{"trace=239.0.0.1:1234"}
                               << QVariantMap{{"trace", "239.0.0.1:1234"}} << QStringList{"Trace mode on"};
        QTest::addRow("trace alone") << QStringList{"trace"} << QVariantMap{} << QStringList{"Trace mode on"};
        QTest::addRow("ignoreCertificateErrors")
            << QStringList{"ignoreCertificateErrors=true"} << QVariantMap{{"ignoreCertificateErrors", "true"}}
            << QStringList{"ignoreCertificateErrors found"};
        QTest::addRow("ignoreRemoteSessionDetection")
            << QStringList{"ignoreRemoteSessionDetection"} << QVariantMap{{"ignoreRemoteSessionDetection", true}}
            << QStringList{"Ignoring detection of remote sessions"};
        QTest::addRow("comments and empty keys")
            << QStringList{"# note", "#appLog", "", "=value", "#skin=x"} << QVariantMap{} << none;
    }
    void keyRules()
    {
        QFETCH(QStringList, lines);
        QFETCH(QVariantMap, fields);
        QFETCH(QStringList, written);

        IniSettings record;
        IniConfig config;
        config.settings = &record;
        for (const QString &line : lines)
            config.applyLine(line);
        QCOMPARE(changedFields(record), fields);
        QCOMPARE(debugMessages(), written);
    }

    void environmentKeys_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");

        QTest::addRow("GStreamer path") << "GST_PLUGIN_SYSTEM_PATH=D:/plugins" << QByteArray("GST_PLUGIN_SYSTEM_PATH")
                                        << QByteArray("D:/plugins");
        QTest::addRow("own variable") << "ORVEX_PIPELINE=videotestsrc ! fakesink name=a"
                                      << QByteArray("ORVEX_PIPELINE") << QByteArray("videotestsrc ! fakesink name=a");
        QTest::addRow("any G key, no =") << "GTEST_ONLY_KEY" << QByteArray("GTEST_ONLY_KEY") << QByteArray("");
        QTest::addRow("UTF-8 value") << QString::fromUtf8("ORVEX_TITLE=Grüße") << QByteArray("ORVEX_TITLE")
                                     << QByteArray("Gr\xc3\xbc\xc3\x9f" "e");
    }
    void environmentKeys()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);

        qputenv(name.constData(), "earlier");
        IniSettings record;
        IniConfig config;
        config.settings = &record;
        config.applyLine(line);
        const bool isSet = qEnvironmentVariableIsSet(name.constData());
        const QByteArray set = qgetenv(name.constData());
        qunsetenv(name.constData());

        QVERIFY(isSet);
        QCOMPARE(set, value);
        QCOMPARE(changedFields(record), QVariantMap());
        QCOMPARE(debugMessages(), QStringList{QStringLiteral("Setting environment variable:  \"%1\"  for  \"%2\"")
                                           .arg(QString::fromUtf8(value), QString::fromUtf8(name))});
    }

    void searchOrder_data()
    {
        QTest::addColumn<QStringList>("inCwd");
        QTest::addColumn<QStringList>("inHome");
        QTest::addColumn<QString>("environment");   // a file name in a third folder, created when "found"
        QTest::addColumn<QString>("expected");      // "cwd:", "home:" or "env:" and the name; empty: none

        QTest::addRow("current directory before home")
            << QStringList{"orvex.ini"} << QStringList{"orvex.ini"} << QString() << "cwd:orvex.ini";
        QTest::addRow("home") << QStringList{} << QStringList{"orvex.ini"} << QString() << "home:orvex.ini";
        QTest::addRow("home .txt") << QStringList{} << QStringList{"orvex.ini.txt"} << QString()
                                   << "home:orvex.ini.txt";
        QTest::addRow("home plain before .txt") << QStringList{} << QStringList{"orvex.ini", "orvex.ini.txt"}
                                                << QString() << "home:orvex.ini";
        QTest::addRow(".txt never in current directory")
            << QStringList{"orvex.ini.txt"} << QStringList{} << QString() << QString();
        QTest::addRow("variable wins") << QStringList{"orvex.ini"} << QStringList{"orvex.ini"} << "found"
                                       << "env:found";
        QTest::addRow("variable naming no file")
            << QStringList{} << QStringList{"orvex.ini"} << "missing" << "home:orvex.ini";
        QTest::addRow("none") << QStringList{} << QStringList{} << QString() << QString();
        QTest::addRow("folders are not files") << QStringList{"orvex.ini/"} << QStringList{"orvex.ini/"}
                                               << "found/" << QString();
    }
    void searchOrder()
    {
        QFETCH(QStringList, inCwd);
        QFETCH(QStringList, inHome);
        QFETCH(QString, environment);
        QFETCH(QString, expected);

        Folders folders;
        QTemporaryDir elsewhere;
        const auto create = [](const QTemporaryDir &dir, const QString &name) {
            if (name.endsWith(QLatin1Char('/')))
                QDir(dir.path()).mkpath(name);
            else if (name != QLatin1String("missing"))
                writeFile(dir.filePath(name), "appLog\n");
        };
        for (const QString &name : inCwd)
            create(folders.cwd, name);
        for (const QString &name : inHome)
            create(folders.home, name);
        if (!environment.isEmpty()) {
            create(elsewhere, environment);
            qputenv("ORVEX_CONFIG_INI", elsewhere.filePath(environment).toUtf8());
        }

        IniConfig config;
        const bool found = config.findIniFile();
        qunsetenv("ORVEX_CONFIG_INI");

        QCOMPARE(found, !expected.isEmpty());
        const QString name = expected.section(QLatin1Char(':'), 1);
        if (expected.startsWith(QLatin1String("cwd:")))
            QCOMPARE(config.path, QStringLiteral("./") + name);
        else if (expected.startsWith(QLatin1String("home:")))
            QCOMPARE(config.path, QDir(folders.home.path()).absoluteFilePath(name));
        else if (expected.startsWith(QLatin1String("env:")))
            QCOMPARE(config.path, elsewhere.filePath(name));
    }

    // A file in the current directory that is not the user's own is passed over for the one in
    // home, with a warning that names it; read directly, it gives no record.
    void onlyTheUsersOwnFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("owner");   // -1: this user
        QTest::addColumn<bool>("trusted");
        QTest::addRow("owner only") << 0600 << -1 << true;
        QTest::addRow("readable by all") << 0644 << -1 << true;
        QTest::addRow("group may write") << 0664 << -1 << false;
        QTest::addRow("others may write") << 0646 << -1 << false;
        QTest::addRow("another user's") << 0644 << 65534 << false;
    }
    void onlyTheUsersOwnFile()
    {
        QFETCH(int, mode);
        QFETCH(int, owner);
        QFETCH(bool, trusted);
        if (owner >= 0 && ::geteuid() != 0)
            QSKIP("giving a file away needs root");

        Folders folders;
        writeFile(folders.home.filePath(QStringLiteral("orvex.ini")), "appLog\n");
        const QString inCwd = QStringLiteral("./orvex.ini");
        writeFile(inCwd, "appLog\n");
        QCOMPARE(::chmod(QFile::encodeName(inCwd).constData(), mode_t(mode)), 0);
        if (owner >= 0)
            QCOMPARE(::chown(QFile::encodeName(inCwd).constData(), uid_t(owner), gid_t(-1)), 0);

        IniConfig config;
        QVERIFY(config.findIniFile());
        QCOMPARE(config.path, trusted ? inCwd : QDir(folders.home.path()).absoluteFilePath(QStringLiteral("orvex.ini")));
        const QStringList warnings = CapturedMessages::texts(QtWarningMsg, QStringLiteral("Ignoring configuration file \"./orvex.ini\": it "));
        QCOMPARE(warnings.size(), trusted ? 0 : 1);

        config.path = inCwd;
        config.readIniFile();
        const std::unique_ptr<IniSettings> record(config.settings);
        QCOMPARE(config.settings != nullptr, trusted);
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariantMap>("fields");

        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary += char(i);
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");

        QTest::addRow("empty") << QByteArray() << QVariantMap{};
        QTest::addRow("no line end") << QByteArray("skin=dark\nappLog") << QVariantMap{{"skin", "dark"}, {"appLog", true}};
        QTest::addRow("CR LF") << QByteArray("skin=dark\r\nlogo=l.png\r\n")
                               << QVariantMap{{"skin", "dark"}, {"logo", "l.png"}};
        QTest::addRow("UTF-8 byte-order mark")
            << QByteArray("\xef\xbb\xbfskin=Gr\xc3\xbc\xc3\x9f" "e\n") << QVariantMap{{"skin", QString::fromUtf8("Grüße")}};
        QTest::addRow("UTF-16 byte-order mark")
            << QByteArray("\xff\xfe") + utf16->fromUnicode(QStringLiteral("skin=dark\r\nappLog\r\n")).mid(2)
            << QVariantMap{{"skin", "dark"}, {"appLog", true}};
        QTest::addRow("NUL bytes") << QByteArray("skin=a\0b\nappLog\n", 16)
                                   << QVariantMap{{"skin", QString::fromLatin1("a\0b", 3)}, {"appLog", true}};
        QTest::addRow("binary") << binary + "\nappLog\n" + binary << QVariantMap{{"appLog", true}};
        QTest::addRow("10 MB on one line") << QByteArray(10 * 1024 * 1024, 'x') + "=1" << QVariantMap{};
    }
    void badInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVariantMap, fields);

        QTemporaryDir dir;
        IniConfig config;
        config.path = dir.filePath(QStringLiteral("orvex.ini"));
        writeFile(config.path, content);
        config.readIniFile();
        const std::unique_ptr<IniSettings> record(config.settings);
        QVERIFY(config.settings);
        QCOMPARE(changedFields(*config.settings), fields);
    }

    void readWithoutFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "pipe";   // opening one would wait for a writer
    }
    void readWithoutFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        IniConfig config;
        config.path = dir.filePath(QStringLiteral("orvex.ini"));
        if (kind == QLatin1String("folder"))
            QDir(dir.path()).mkdir(QStringLiteral("orvex.ini"));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(config.path).constData(), 0600), 0);

        config.readIniFile();
        QVERIFY(!config.settings);
        QCOMPARE(debugMessages(), QStringList{"Cannot find orvex.ini file to load"});
    }

    void loadConfiguration_data()
    {
        QTest::addColumn<QByteArray>("ini");   // null: no file
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("appLogStarted");
        QTest::addColumn<bool>("jsonLogOpen");
        QTest::addColumn<Properties>("properties");
        QTest::addColumn<QStringList>("written");   // in this order, among other messages

        QTest::addRow("no file") << QByteArray() << false << false << false << Properties{}
                                 << QStringList{"About to load ini file", "No config file found, skipping setup"};
        QTest::addRow("everything")
            << QByteArray("appLog\nwriteToConsole\njsonLog\nuseTestPattern\nsimulateStats\n"
                          "simulateProtocolHandler=orvex://s\nqaUrl=q\nlogo=l\nheaderColor=h\n"
                          "ignoreCertificateErrors=i\nskin=s\nccUrl=c\n")
            << true << true << true
            << Properties{{"qaUrl", "q"}, {"logo", "l"}, {"headerColor", "h"},
                                       {"ignoreCertificateErrors", "i"}, {"skin", "s"}, {"ccUrl", "c"}}
            << QStringList{"About to load ini file", "Found ini file", "Read ini file",
                           "Turning on app logging from config", "Writing also to console from config",
                           "Turning on JSON log from config"};
        QTest::addRow("writeToConsole without appLog")
            << QByteArray("writeToConsole\nskin=\n") << true << false << false << Properties{}
            << QStringList{"About to load ini file", "Found ini file", "Read ini file"};
    }
    void loadConfiguration()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, loaded);
        QFETCH(bool, appLogStarted);
        QFETCH(bool, jsonLogOpen);
        QFETCH(Properties, properties);
        QFETCH(QStringList, written);

        Folders folders;
        if (!ini.isNull())
            writeFile(folders.cwd.filePath(QStringLiteral("orvex.ini")), ini);
        startupSettings() = StartupSettings();
        QHash<QString, QString> table;
        IniSettings *record = ::loadConfiguration(table);
        const std::unique_ptr<IniSettings> ownedRecord(record);
        // The program makes its two writers once and keeps them to the end; each row here makes
        // its own, kept the same way: held from a pointer that static destruction leaves alone.
        static QObjectList *const keptWriters = new QObjectList;
        *keptWriters << appLogger() << jsonLogger();

        QCOMPARE(record != nullptr, loaded);
        QVERIFY(appLogger());
        QVERIFY(jsonLogger());
        QCOMPARE(appLogger()->isStarted(), appLogStarted);
        QCOMPARE(QFile::exists(QDir(folders.home.path()).filePath(QStringLiteral("orvex-app.log"))), appLogStarted);
        jsonLogger()->write(QJsonDocument(QJsonObject{{QStringLiteral("a"), 1}}));
        QCOMPARE(QFile::exists(QDir(folders.home.path()).filePath(QStringLiteral("orvex-app.json"))), jsonLogOpen);
        QCOMPARE(table, properties);
        if (record) {
            QCOMPARE(startupSettings().useTestPattern, record->useTestPattern);
            QCOMPARE(startupSettings().simulateStats, record->simulateStats);
            QCOMPARE(startupSettings().simulateProtocolHandler, record->simulateProtocolHandler);
        }
        const QStringList messages = debugMessages();
        int from = 0;
        for (const QString &message : written) {
            from = messages.indexOf(message, from);
            QVERIFY2(from >= 0, qPrintable(message));
        }
        QCOMPARE(messages.contains(QStringLiteral("Writing also to console from config")),
                 written.contains(QStringLiteral("Writing also to console from config")));
    }

    void multicastInterface_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("written");   // a message that must be among those written

        QTest::addRow("plain") << "Ethernet 2" << "Win" << "Ethernet 2"
                               << "Not a list: style interface, using as-is \"Ethernet 2\"";
        QTest::addRow("list") << "list:Win(Ethernet 2),OSX(en0)" << "Win" << "Ethernet 2"
                              << "Found match, using:  \"Ethernet 2\"";
        QTest::addRow("first match wins") << "list:OSX(en0),Win(Wi-Fi),Win(Ethernet)" << "Win" << "Wi-Fi"
                                          << "Found match, using:  \"Wi-Fi\"";
        QTest::addRow("platform is case-sensitive") << "list:win(Ethernet)" << "Win" << "win(Ethernet)"
                                                    << "Checking interfaces/platform \"win(Ethernet)\"  /  \"Win\"";
        QTest::addRow("three pieces are skipped") << "list:Win(Ethernet (2))" << "Win" << "Win(Ethernet (2))"
                                                  << "Tuple to process for interfaces:  \"Win(Ethernet (2))\"";
        QTest::addRow("prefix is case-sensitive") << "LIST:Win(Ethernet)" << "Win" << "LIST:Win(Ethernet)"
                                                  << "Not a list: style interface, using as-is \"LIST:Win(Ethernet)\"";
        QTest::addRow("empty list") << "list:" << "Win" << "" << "Tuple to process for interfaces:  \"\"";
        QTest::addRow("empty pieces") << "list:,Win(eth1)," << "Win" << "eth1"
                                      << "Got two part pair, searching for OSX match:  \"Win\"  and  \"eth1\"";
        QTest::addRow("Linux") << "list:Win(Ethernet),Linux(eth0)" << "Linux" << "eth0"
                               << "Found match, using:  \"eth0\"";
        QTest::addRow("Linux, no pair") << "list:Win(Ethernet),OSX(en0)" << "Linux" << "Win(Ethernet),OSX(en0)"
                                        << "Got two part pair, searching for OSX match:  \"OSX\"  and  \"en0\"";
    }
    void multicastInterface()
    {
        QFETCH(QString, value);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QFETCH(QString, written);

        QCOMPARE(IniConfig().selectMulticastInterface(value, platform), expected);
        QVERIFY2(debugMessages().contains(written), qPrintable(debugMessages().join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestIniConfig)
#include "tst_iniconfig.moc"
