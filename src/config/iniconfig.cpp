/*
 * Finds the configuration file, turns its lines into a settings record and applies that record at
 * start-up. loadConfiguration drives it: it creates the log writers, lets IniConfig search for a
 * path and read it, then switches the logs, fills the shared StartupSettings and hands the viewer
 * options to the caller's table. Environment variables are the exception, being set while the
 * lines are read. A null record means that nothing was configured.
 */
#include "config/iniconfig.h"
#include "logging/displayurl.h"

#include "config/keydocument.h"
#include "logging/applogger.h"
#include "logging/journalwriter.h"
#include "logging/jsonlogger.h"
#include "logging/logwriters.h"
#include "platform/platform.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

namespace {

// A directory, device or pipe at the path counts as no file: reading one could block or never end.
bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The file can set variables that load code (GST_PLUGIN_PATH and the like), so only a file that
// is the user's own is read; any other is named in a warning and ignored.
bool isTrustedFile(const QFile &openFile)
{
    const QString reason = Platform::untrustedFileReason(openFile);
    if (reason.isEmpty())
        return true;
    qWarning().noquote() << QStringLiteral("Ignoring configuration file \"%1\": it %2").arg(openFile.fileName(), reason);
    return false;
}

// A file that the search may take. One that cannot be opened still counts, and reads as defaults.
bool isCandidate(const QString &path)
{
    // Tested before opening, since opening a pipe could already block.
    if (!isFile(path))
        return false;
    QFile file(path);
    // The ownership check works on an open file, so it runs only when open succeeded.
    return !file.open(QIODevice::ReadOnly) || isTrustedFile(file);
}

} // namespace

IniConfig::IniConfig() : home(QDir::homePath())
{
}

bool IniConfig::findIniFile()
{
    const QString fromEnvironment = qEnvironmentVariable("ORVEX_CONFIG_INI");
    // A variable that names an unusable file does not end the search; the usual places are tried
    // next.
    if (!fromEnvironment.isEmpty() && isCandidate(fromEnvironment)) {
        qDebug() << "Using env var for ini file: " << fromEnvironment;
        path = fromEnvironment;
        return true;
    }
    return searchForFile(QStringLiteral("orvex.ini"));
}

// Tries the current directory, then home, then home with ".txt" added, and the first candidate
// wins. For "orvex.ini" the last try is "orvex.ini.txt". The path member changes only on success.
bool IniConfig::searchForFile(const QString &name)
{
    const QString inCurrentDirectory = QStringLiteral("./") + name;
    if (isCandidate(inCurrentDirectory)) {
        qDebug() << "Found ini file in current directory";
        path = inCurrentDirectory;
        qDebug() << "File path is : " << path;
        return true;
    }
    qDebug() << "Did not find ini file (" << name << ") in current directory, now searching home: "
             << home.absolutePath();
    const QString inHome = home.absoluteFilePath(name);
    qDebug() << "Searching for ini in home: " << inHome;
    if (isCandidate(inHome)) {
        path = inHome;
        qDebug() << "Found ini file: " << path;
        return true;
    }
    const QString withTxt = inHome + QStringLiteral(".txt");
    if (isCandidate(withTxt)) {
        path = withTxt;
        qDebug() << "Found ini file (with .txt extension): " << path;
        return true;
    }
    return false;
}

void IniConfig::readIniFile()
{
    // An empty path ends here too. settings stays null, which loadConfiguration takes as no
    // configuration.
    if (!isFile(path)) {
        qDebug() << "Cannot find orvex.ini file to load";
        return;
    }
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Checked again on the open file: the one found may have been replaced since.
    if (opened && !isTrustedFile(file))
        return;
    // Created after the ownership check but before the test of opened: a refused file leaves
    // settings null, while one that cannot be opened yields a record of defaults.
    settings = new IniSettings;
    if (!opened)
        return;
    // Local 8-bit text unless a byte-order mark names a Unicode encoding; readLine removes
    // both LF and CR LF.
    QTextStream in(&file);
    in.setCodec(QTextCodec::codecForLocale());
    in.setAutoDetectUnicode(true);
    while (!in.atEnd())
        applyLine(in.readLine());
}

// Needs settings. The first matching rule decides; keys and values are taken untrimmed.
void IniConfig::applyLine(const QString &line)
{
    // Only the first equals sign splits the line, so "qaUrl=a?b=c" gives the key "qaUrl" and the
    // value "a?b=c". A line without one is all key, which is enough for the switches.
    const int equals = line.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? line : line.left(equals);
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    IniSettings &record = *settings;

    // For the boolean settings the key's presence is what counts; the value is not looked at.
    if (key == QLatin1String("appLog")) {
        record.appLog = true;
    } else if (key == QLatin1String("jsonLog")) {
        record.jsonLog = true;
    } else if (key.startsWith(QLatin1String("ORVEX_")) || key.startsWith(QLatin1Char('G'))) {
        // Takes effect at once, in file order, so a later line for the same variable wins.
        // "GST_DEBUG=3" sets GST_DEBUG to "3". Because any key starting with a capital G ends up
        // here, a new setting with such a name would have to be tested earlier in the chain.
        qDebug() << "Setting environment variable: " << value << " for " << key;
        qputenv(key.toUtf8().constData(), value.toUtf8());
    } else if (key == QLatin1String("useTestPattern")) {
        record.useTestPattern = true;
        qDebug() << "Using test pattern by if pipeline not otherwise set";
    } else if (key == QLatin1String("simulateProtocolHandler")) {
        record.simulateProtocolHandler = value;
        qDebug() << "Processing protocol handler simulator" << value;
        qDebug() << "Simulating protocol handler";
    } else if (key.startsWith(QLatin1String("qaUrl"))) {
        // Matched by prefix, so "qaUrl2" sets the same field; the last such line in the file wins.
        record.qaUrl = value;
        qDebug() << "Using " << value << " for qaUrl";
    } else if (key == QLatin1String("skin")) {
        record.skin = value;
        qDebug() << "Setting skin to" << value;
    } else if (key == QLatin1String("writeToConsole")) {
        record.writeToConsole = true;
    } else if (key.startsWith(QLatin1String("ccUrl"))) {
        record.ccUrl = value;
        qDebug() << "Using " << value << " for ccUrl";
    } else if (key == QLatin1String("logo")) {
        record.logo = value;
        qDebug() << "Using " << value << " for logo";
    } else if (key == QLatin1String("headerColor")) {
        record.headerColor = value;
        qDebug() << "Using " << value << " for headerColor";
    } else if (key == QLatin1String("simulateStats")) {
        record.simulateStats = true;
        qDebug() << "Simulating statistics";
    } else if (key == QLatin1String("trace")) {
        record.trace = value;
        qDebug() << "Trace mode on";
    } else if (key == QLatin1String("ignoreCertificateErrors")) {
        record.ignoreCertificateErrors = value;
        qDebug() << "ignoreCertificateErrors found";
    } else if (key == QLatin1String("journal")) {
        record.journal = value;
    } else if (key == QLatin1String("standby")) {
        record.standby = value;
    } else if (key == QLatin1String("timeShiftMinutes")) {
        record.timeShiftMinutes = value;
    } else if (key == QLatin1String("keyUrl")) {
        record.keyUrl = value;
        // The query may hold a token, so the URL goes to the log through displayUrl and not as it
        // was written.
        qDebug() << "Using the key service" << displayUrl(QUrl(value));
    } else if (key == QLatin1String("ignoreRemoteSessionDetection")) {
        record.ignoreRemoteSessionDetection = true;
        qDebug() << "Ignoring detection of remote sessions";
    } else if (key.startsWith(QLatin1Char('#')) || key.isEmpty()) {
        // A comment or an empty key.
    } else {
        qDebug() << "ini key not recognized, you might have a typo: " << key;
    }
}

// Picks one interface name out of a value that serves several platforms. With
// "list:osx(en0),win(eth1)" and the platform "osx", the first pair splits into "osx" and "en0)",
// and the result is "en0". The platform must match exactly, case included.
QString IniConfig::selectMulticastInterface(const QString &value, const QString &platform)
{
    const QString listPrefix = QStringLiteral("list:");
    if (!value.startsWith(listPrefix)) {
        qDebug() << "Not a list: style interface, using as-is" << value;
        return value;
    }
    const QString list = QString(value).remove(listPrefix);
    qDebug() << "Checking interfaces/platform" << list << " / " << platform;
    const QStringList pairs = list.split(QLatin1Char(','));
    for (const QString &pair : pairs) {
        qDebug() << "Tuple to process for interfaces: " << pair;
        const QStringList pieces = pair.split(QLatin1Char('('));
        // An entry without exactly one opening bracket names no platform and is passed over.
        if (pieces.size() != 2)
            continue;
        const QString name = QString(pieces.at(1)).remove(QLatin1Char(')'));
        qDebug() << "Got two part pair, searching for OSX match: " << pieces.at(0) << " and " << name;
        if (pieces.at(0) == platform) {
            qDebug() << "Found match, using: " << name;
            return name;
        }
    }
    // No pair matched: the text after the prefix is returned, so "list:eth0" gives "eth0".
    return list;
}

StartupSettings &startupSettings()
{
    // Created on the first call and deliberately not deleted, so the reference stays valid even
    // while other static objects are destroyed at exit.
    static StartupSettings *const settings = new StartupSettings;
    return *settings;
}

IniSettings *loadConfiguration(QHash<QString, QString> &properties)
{
    qDebug() << "About to load ini file";
    // Comes before the search because the settings found below start or open these writers.
    createLogWriters(QDir::home());

    IniConfig config;
    if (!config.findIniFile()) {
        qDebug() << "No config file found, skipping setup";
        return nullptr;
    }
    qDebug() << "Found ini file";
    config.readIniFile();
    qDebug() << "Read ini file";
    // IniConfig does not delete the record, so the pointer remains good after config goes out of
    // scope.
    IniSettings *record = config.settings;
    if (!record) {
        qDebug() << "No config file loaded";
        return nullptr;
    }

    if (record->appLog) {
        qDebug() << "Turning on app logging from config";
        appLogger()->start();
        // Console echo depends on appLog: writeToConsole alone changes nothing.
        if (record->writeToConsole) {
            qDebug() << "Writing also to console from config";
            appLogger()->setConsoleEcho(true);
        }
    }
    if (record->jsonLog) {
        qDebug() << "Turning on JSON log from config";
        jsonLogger()->open();
    }
    // Runs for every record that was read, also when the file has no journal line and the text is
    // empty.
    JournalWriter::instance().setEnabled(journalSwitchedOn(record->journal));

    // Copied into the shared object, so later readers do not need the record.
    StartupSettings &startup = startupSettings();
    startup.useTestPattern = record->useTestPattern;
    startup.simulateProtocolHandler = record->simulateProtocolHandler;
    startup.simulateStats = record->simulateStats;

    const QList<QPair<QString, QString>> viewerOptions = {
        {QStringLiteral("qaUrl"), record->qaUrl},
        {QStringLiteral("logo"), record->logo},
        {QStringLiteral("headerColor"), record->headerColor},
        {QStringLiteral("ignoreCertificateErrors"), record->ignoreCertificateErrors},
        {QStringLiteral("skin"), record->skin},
        {QStringLiteral("ccUrl"), record->ccUrl},
    };
    for (const auto &option : viewerOptions) {
        // An option missing from the file leaves any value already in the table alone, while one
        // that is set replaces it.
        if (!option.second.isEmpty())
            properties.insert(option.first, option.second);
    }
    // Settings such as trace, standby, timeShiftMinutes and keyUrl are not applied here; the
    // caller finds them in the record.
    return record;
}
