// The configuration file: where it is looked for and that only the user's own is read; the
// multicast-interface lists.
#include "iniconfigfixture.h"

class TestIniConfigFiles : public QObject {
    Q_OBJECT
private slots:
    void init() { startConfigTest(); }
    void cleanup() { CapturedMessages::stop(); }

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

QTEST_GUILESS_MAIN(TestIniConfigFiles)
#include "tst_iniconfigfiles.moc"
