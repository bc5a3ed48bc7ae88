// The configuration file: key rules, environment keys, bad input, reading without a file, loading.
#include "iniconfigfixture.h"

// Checks how configuration text turns into settings, at three depths: applyLine() for single
// lines, readIniFile() for the bytes of a file, and loadConfiguration() for the whole start-up
// path with its log writers and property table. Rows state the settings expected to differ from a
// fresh record, and mostly also the debug messages expected. A test that calls applyLine() must
// first point the config at a record, whereas readIniFile() makes one that the test then has to
// free. Messages, environment variables and startup settings are shared by the whole process, so
// they are reset around the rows.
class TestIniConfig : public QObject {
    Q_OBJECT
private slots:
    // Several tests compare the complete list of debug messages, so a row must not see those of
    // the row before it.
    void init() { startConfigTest(); }
    void cleanup() { CapturedMessages::stop(); }

    void keyRules_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantMap>("fields");
        // Compared as a whole and in order: an extra message fails the row just as a missing one
        // does.
        QTest::addColumn<QStringList>("written");

        const QStringList none;
        // On/off keys count by presence and the text after "=" is ignored; "jsonLog=no" and
        // "useTestPattern=0" below also give true.
        QTest::addRow("appLog=false switches the log on") << QStringList{"appLog=false"}
                                                          << QVariantMap{{"appLog", true}} << none;
        QTest::addRow("appLog alone") << QStringList{"appLog"} << QVariantMap{{"appLog", true}} << none;
        // The key is taken up to the "=" without trimming, so it is "appLog " with a trailing
        // space and matches nothing. The two spaces before the quote come from QDebug, which adds
        // one after a literal that already ends in one.
        QTest::addRow("spaces around =")
            << QStringList{"appLog = true"} << QVariantMap{}
            << QStringList{"ini key not recognized, you might have a typo:  \"appLog \""};
        // Case also decides what counts as an environment key: "ORVEX_PIPELINE" sets a variable in
        // environmentKeys(), while the lower-case form is just an unknown key.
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
        // Both keys fill one field, and the message names that field rather than the key that was
        // read.
        QTest::addRow("qaUrl2 is qaUrl") << QStringList{"qaUrl2=https://qa2"}
                                         << QVariantMap{{"qaUrl", "https://qa2"}}
                                         << QStringList{"Using  \"https://qa2\"  for qaUrl"};
        QTest::addRow("ccUrl keeps later =")
            << QStringList{"ccUrl=page?a=1&b=2"} << QVariantMap{{"ccUrl", "page?a=1&b=2"}}
            << QStringList{"Using  \"page?a=1&b=2\"  for ccUrl"};
        QTest::addRow("skin") << QStringList{"skin=dark"} << QVariantMap{{"skin", "dark"}}
                              << QStringList{"Setting skin to \"dark\""};
        // The message is written although the field ends up no different from a fresh record,
        // hence the empty map.
        QTest::addRow("skin empty") << QStringList{"skin="} << QVariantMap{}
                                    << QStringList{"Setting skin to \"\""};
        // Lines take effect one by one: both values are reported and the last one stays.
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
        // Unlike the on/off keys, this one carries a value. Without it the message still appears,
        // but the field is left as it was.
        QTest::addRow("trace alone") << QStringList{"trace"} << QVariantMap{} << QStringList{"Trace mode on"};
        // The value is kept as text, not turned into a switch; loadConfiguration() expects the
        // same text in the property table.
        QTest::addRow("ignoreCertificateErrors")
            << QStringList{"ignoreCertificateErrors=true"} << QVariantMap{{"ignoreCertificateErrors", "true"}}
            << QStringList{"ignoreCertificateErrors found"};
        QTest::addRow("ignoreRemoteSessionDetection")
            << QStringList{"ignoreRemoteSessionDetection"} << QVariantMap{{"ignoreRemoteSessionDetection", true}}
            << QStringList{"Ignoring detection of remote sessions"};
        QTest::addRow("standby") << QStringList{"standby=on"} << QVariantMap{{"standby", "on"}} << none;
        // An empty key is dropped without the typo message that an unknown key gets, so "=value"
        // behaves like a comment or a blank line.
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
        // applyLine() writes through this pointer. The config does not free the record, which is
        // why a local object will do here.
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
        // Without an "=" the variable is still set, to an empty value. The key also shows that
        // names need not belong to GStreamer to be passed on.
        QTest::addRow("any G key, no =") << "GTEST_ONLY_KEY" << QByteArray("GTEST_ONLY_KEY") << QByteArray("");
        // The literal is broken before "e" because a hex escape takes every hex digit that
        // follows, and "\x9fe" would be read as one number.
        QTest::addRow("UTF-8 value") << QString::fromUtf8("ORVEX_TITLE=Grüße") << QByteArray("ORVEX_TITLE")
                                     << QByteArray("Gr\xc3\xbc\xc3\x9f" "e");
    }
    void environmentKeys()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);

        // The existing value must be overwritten: a line in the file wins over the environment,
        // unlike GstEnvironment, which keeps what was given.
        qputenv(name.constData(), "earlier");
        IniSettings record;
        IniConfig config;
        config.settings = &record;
        config.applyLine(line);
        // qgetenv() returns an empty array both for an unset variable and for an empty one, so
        // presence is recorded separately for the row that expects an empty value.
        const bool isSet = qEnvironmentVariableIsSet(name.constData());
        const QByteArray set = qgetenv(name.constData());
        // Done before the checks, because a failing one returns at once and would leave the
        // variable behind for later rows.
        qunsetenv(name.constData());

        QVERIFY(isSet);
        QCOMPARE(set, value);
        // Environment keys go to the process only and must leave the record untouched.
        QCOMPARE(changedFields(record), QVariantMap());
        QCOMPARE(debugMessages(), QStringList{QStringLiteral("Setting environment variable:  \"%1\"  for  \"%2\"")
                                           .arg(QString::fromUtf8(value), QString::fromUtf8(name))});
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariantMap>("fields");

        // Holds each byte value once, so it includes NUL, both line-end characters, "#" and "=".
        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary += char(i);
        QTextCodec *utf16 = QTextCodec::codecForName("UTF-16LE");

        QTest::addRow("empty") << QByteArray() << QVariantMap{};
        // The last line counts even though nothing ends it.
        QTest::addRow("no line end") << QByteArray("skin=dark\nappLog") << QVariantMap{{"skin", "dark"}, {"appLog", true}};
        // If the carriage return were left on, the skin would be "dark" plus an invisible
        // character.
        QTest::addRow("CR LF") << QByteArray("skin=dark\r\nlogo=l.png\r\n")
                               << QVariantMap{{"skin", "dark"}, {"logo", "l.png"}};
        // A mark left in the text would become part of the first key, and "skin" would no longer
        // be recognised.
        QTest::addRow("UTF-8 byte-order mark")
            << QByteArray("\xef\xbb\xbfskin=Gr\xc3\xbc\xc3\x9f" "e\n") << QVariantMap{{"skin", QString::fromUtf8("Grüße")}};
        // The codec puts a byte-order mark of its own in front; mid(2) drops it so that the file
        // begins with exactly one.
        QTest::addRow("UTF-16 byte-order mark")
            << QByteArray("\xff\xfe") + utf16->fromUnicode(QStringLiteral("skin=dark\r\nappLog\r\n")).mid(2)
            << QVariantMap{{"skin", "dark"}, {"appLog", true}};
        // The length is given because the array would otherwise end at the NUL: 6 bytes of
        // "skin=a", the NUL, "b", a line end, then 7 for "appLog" and its line end make 16.
        QTest::addRow("NUL bytes") << QByteArray("skin=a\0b\nappLog\n", 16)
                                   << QVariantMap{{"skin", QString::fromLatin1("a\0b", 3)}, {"appLog", true}};
        // The readable line between two blocks of noise must still be found, and the noise must
        // change no field.
        QTest::addRow("binary") << binary + "\nappLog\n" + binary << QVariantMap{{"appLog", true}};
        // One key of 10,485,760 characters: it matches nothing, and reading it has to finish
        // without changing a field.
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
        // Ownership is taken before the checks, so the record is freed even when one of them
        // returns early.
        const std::unique_ptr<IniSettings> record(config.settings);
        // An empty or unreadable file still yields a record; a null pointer is kept for the cases
        // in readWithoutFile().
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
        // "missing" matches neither branch, so nothing is created at the path. The pipe gets read
        // and write permission for its owner, so that being refused is due to its kind and not to
        // access rights.
        if (kind == QLatin1String("folder"))
            QDir(dir.path()).mkdir(QStringLiteral("orvex.ini"));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(config.path).constData(), 0600), 0);

        config.readIniFile();
        // A folder and a pipe do exist under the right name, so testing for existence alone would
        // not pass these rows.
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
        // Six keys end up in the property table; the others act on the writers or the startup
        // settings.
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
        // Console output depends on appLog: without it no log starts and no console message
        // appears. The empty skin adds no entry to the table.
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

        // The configuration is placed in the current folder while both logs are looked for in the
        // home folder, so a mix-up of the two shows. The object has to last until the file checks
        // below.
        Folders folders;
        // Null means that no file is written at all, which is a different case from an empty file.
        if (!ini.isNull())
            writeFile(folders.cwd.filePath(QStringLiteral("orvex.ini")), ini);
        // These settings outlive a row, so they are put back to defaults before loading.
        startupSettings() = StartupSettings();
        QHash<QString, QString> table;
        // The leading "::" is needed because the plain name would find this test method instead of
        // the function under test.
        IniSettings *record = ::loadConfiguration(table);
        const std::unique_ptr<IniSettings> ownedRecord(record);
        // The program makes its two writers once and keeps them to the end; each row here makes
        // its own, kept the same way: held from a pointer that static destruction leaves alone.
        static QObjectList *const keptWriters = new QObjectList;
        *keptWriters << appLogger() << jsonLogger();

        QCOMPARE(record != nullptr, loaded);
        // Both writers must exist even when no file was found; the configuration decides only
        // whether they are active.
        QVERIFY(appLogger());
        QVERIFY(jsonLogger());
        QCOMPARE(appLogger()->isStarted(), appLogStarted);
        QCOMPARE(QFile::exists(QDir(folders.home.path()).filePath(QStringLiteral("orvex-app.log"))), appLogStarted);
        // Something is written first so that the file check has meaning: an open log must leave a
        // file, and a closed one must take the call and leave none.
        jsonLogger()->write(QJsonDocument(QJsonObject{{QStringLiteral("a"), 1}}));
        QCOMPARE(QFile::exists(QDir(folders.home.path()).filePath(QStringLiteral("orvex-app.json"))), jsonLogOpen);
        QCOMPARE(table, properties);
        // The record is null in the "no file" row, which has nothing to compare.
        if (record) {
            QCOMPARE(startupSettings().useTestPattern, record->useTestPattern);
            QCOMPARE(startupSettings().simulateStats, record->simulateStats);
            QCOMPARE(startupSettings().simulateProtocolHandler, record->simulateProtocolHandler);
        }
        const QStringList messages = debugMessages();
        // The expected messages must appear in order, with others allowed between them. Each
        // search starts at the previous match, so a row should not list the same message twice.
        int from = 0;
        for (const QString &message : written) {
            from = messages.indexOf(message, from);
            QVERIFY2(from >= 0, qPrintable(message));
        }
        // The loop above proves presence only; this also fails when the console message appears in
        // a row that does not expect it.
        QCOMPARE(messages.contains(QStringLiteral("Writing also to console from config")),
                 written.contains(QStringLiteral("Writing also to console from config")));
    }
};

// Runs with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestIniConfig)
#include "tst_iniconfig.moc"
