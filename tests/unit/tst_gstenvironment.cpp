// The GStreamer runtime variables: set from a bundled runtime beside the executable, left alone
// when already given, when switched off, or when there is no bundle.
#include "pipeline/gst/gstenvironment.h"
#include "capturedmessages.h"
#include "pipeline/pipelinemanager.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// init() clears all four before a row and managerHonoursSwitch() expects all four to stay unset,
// so a name added here is covered by both loops. The shorter lists further down leave out the
// variable that their test checks separately.
const char *const variables[] = {"GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SCANNER", "GTK_PATH", "GIO_EXTRA_MODULES"};

// QDebug prints a QString inside double quotes. Searching with the quotes matches a whole name or
// path, so a folder does not match merely because the message holds a longer path below it.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

// A row prepares the process environment, runs the set-up directly or through PipelineManager,
// then checks both the resulting variables and the captured messages. The messages matter because
// a skipped variable and an untouched one can look the same from the environment alone.
class TestGstEnvironment : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before every data row. The environment belongs to the whole process, so
    // values left by the previous row or by the calling shell would otherwise decide the outcome.
    void init()
    {
        for (const char *name : variables)
            qunsetenv(name);
        // The switch works by being present, so it has to be removed; an empty value would still
        // count.
        qunsetenv("GST_ORVEX_NO_SETUP_ENV_VARS");
        CapturedMessages::start();
    }
    // QtTest calls this even when a failed check has returned early from the test, so the capture
    // always ends.
    void cleanup() { CapturedMessages::stop(); }

    void bundledRuntime_data()
    {
        QTest::addColumn<QByteArray>("presetPluginPath");
        QTest::addRow("nothing set") << QByteArray();
        QTest::addRow("plugin path already set") << QByteArray("/opt/elsewhere/plugins");
        // This array is empty but not null, so the test does call qputenv() for it, unlike the
        // first row.
        QTest::addRow("plugin path set but empty") << QByteArray("");
    }
    void bundledRuntime()
    {
        QFETCH(QByteArray, presetPluginPath);
        QTemporaryDir folder;
        // This subfolder is what makes the folder count as a bundled runtime; noBundledRuntime()
        // differs by leaving it out.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("plugins")));
        if (!presetPluginPath.isNull())
            qputenv("GST_PLUGIN_SYSTEM_PATH", presetPluginPath);

        // The application folder as given may hold "." and ".."; the values are cleaned.
        GstEnvironment(folder.path() + QStringLiteral("/./sub/..")).setupGstEnvironment();

        // Null and empty both give false, so only the "/opt/elsewhere/plugins" row expects its own
        // value to survive.
        const bool keepsPreset = !presetPluginPath.isEmpty();
        const QString pluginPath =
            keepsPreset ? QString::fromUtf8(presetPluginPath) : folder.path() + QStringLiteral("/plugins");
        QCOMPARE(qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH"), pluginPath);
        // These three point at the folder itself and are set even when the plugin path is kept:
        // each variable is decided separately.
        for (const char *name : {"GST_PLUGIN_SCANNER", "GTK_PATH", "GIO_EXTRA_MODULES"})
            QCOMPARE(qEnvironmentVariable(name), folder.path());

        // Four variables give four "Setting" messages, or three plus one "Skipping" when the
        // plugin path was given.
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Setting ")), keepsPreset ? 3 : 4);
        const QStringList skipped = CapturedMessages::texts(QtDebugMsg, QStringLiteral("Skipping set of "));
        QCOMPARE(skipped.size(), keepsPreset ? 1 : 0);
        if (keepsPreset) {
            QVERIFY(skipped.first().contains(quoted(QStringLiteral("GST_PLUGIN_SYSTEM_PATH"))));
            QVERIFY(skipped.first().contains(quoted(pluginPath)));
        }
        QCOMPARE(CapturedMessages::count(QtWarningMsg), 0);
    }

    void noBundledRuntime()
    {
        QTemporaryDir folder;
        qputenv("GTK_PATH", "/usr/lib/gtk");
        GstEnvironment(folder.path()).setupGstEnvironment();

        const QStringList warnings =
            CapturedMessages::texts(QtWarningMsg, QStringLiteral("Invalid path to file or directory for G* variable"));
        // A single warning, naming the plugin path, is expected; the other variables must add
        // none.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(quoted(QStringLiteral("GST_PLUGIN_SYSTEM_PATH"))));
        QVERIFY(warnings.first().contains(quoted(folder.path() + QStringLiteral("/plugins"))));
#ifdef Q_OS_WIN
        QCOMPARE(qEnvironmentVariable("GST_PLUGIN_SYSTEM_PATH"), folder.path() + QStringLiteral("/plugins"));
#else
        for (const char *name : {"GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SCANNER", "GIO_EXTRA_MODULES"})
            QVERIFY2(!qEnvironmentVariableIsSet(name), name);
        // A value given beforehand must come through unchanged when the set-up finds no bundle.
        QCOMPARE(qEnvironmentVariable("GTK_PATH"), QStringLiteral("/usr/lib/gtk"));
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Setting ")), 0);
#endif
    }

    void setVariableIfUnset_data()
    {
        QTest::addColumn<QByteArray>("preset");
        QTest::addColumn<bool>("pathExists");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<bool>("expectSet");
        QTest::addColumn<int>("expectedWarnings");
        QTest::addRow("unset, existing path") << QByteArray() << true << true << true << 0;
        // A missing path is still written to the variable; the false result and the warning are
        // what report it.
        QTest::addRow("unset, missing path") << QByteArray() << false << false << true << 1;
        QTest::addRow("empty counts as unset") << QByteArray("") << true << true << true << 0;
        // The path offered here is missing too, yet the result is true without a warning: a given
        // value settles the matter first.
        QTest::addRow("already set") << QByteArray("/opt/given") << false << true << false << 0;
    }
    void setVariableIfUnset()
    {
        QFETCH(QByteArray, preset);
        QFETCH(bool, pathExists);
        QFETCH(bool, expectedResult);
        QFETCH(bool, expectSet);
        QFETCH(int, expectedWarnings);
        QTemporaryDir folder;
        const QString path = pathExists ? folder.path() : folder.path() + QStringLiteral("/missing");
        if (!preset.isNull())
            qputenv("GTK_PATH", preset);

        QCOMPARE(GstEnvironment(folder.path()).setVariableIfUnset(QStringLiteral("GTK_PATH"), path), expectedResult);
        QCOMPARE(qEnvironmentVariable("GTK_PATH"), expectSet ? path : QString::fromUtf8(preset));
        QCOMPARE(CapturedMessages::count(QtWarningMsg), expectedWarnings);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Setting ")), expectSet ? 1 : 0);
    }

    // The manager runs the set-up for the program's folder unless the switch is present.
    void managerHonoursSwitch_data()
    {
        QTest::addColumn<QByteArray>("switchValue");
        QTest::addColumn<int>("expectedWarnings");
        QTest::addRow("switch absent") << QByteArray() << 1;
        QTest::addRow("switch empty") << QByteArray("") << 0;
        // "0" switches the set-up off just as an empty value does, since the value is not
        // interpreted.
        QTest::addRow("switch 0") << QByteArray("0") << 0;
    }
    void managerHonoursSwitch()
    {
        QFETCH(QByteArray, switchValue);
        QFETCH(int, expectedWarnings);
        // With a plugins folder beside the executable, the "switch absent" row would set variables
        // instead of giving its one warning.
        QVERIFY2(!QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins")).exists(),
                 "the test needs a folder without a bundled runtime");
        if (!switchValue.isNull())
            qputenv("GST_ORVEX_NO_SETUP_ENV_VARS", switchValue);

        // Constructing the manager is the whole action under test; nothing else is called on it.
        PipelineManager manager(nullptr, nullptr, {});
        // No variable is expected in any row, so this count is what tells a set-up that ran from
        // one that was skipped.
        QCOMPARE(CapturedMessages::count(QtWarningMsg, QStringLiteral("Invalid path")), expectedWarnings);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Setting ")), 0);
        QCOMPARE(CapturedMessages::count(QtDebugMsg, QStringLiteral("Skipping set of ")), 0);
        for (const char *name : variables)
            QVERIFY2(!qEnvironmentVariableIsSet(name), name);
        QVERIFY(gst_is_initialized());
    }
};

QTEST_MAIN(TestGstEnvironment)
#include "tst_gstenvironment.moc"
