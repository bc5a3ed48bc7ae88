#pragma once

#include <QDir>
#include <QHash>
#include <QString>

// The parsed "orvex.ini". Every field starts empty or false.
struct IniSettings {
    QString trace;
    bool appLog = false;
    bool jsonLog = false;
    bool useTestPattern = false;
    QString qaUrl;
    QString skin;
    QString simulateProtocolHandler;
    QString ccUrl;
    QString logo;
    QString headerColor;
    QString ignoreCertificateErrors;
    QString keyUrl; // the event's key service, whose query may hold a token
    bool simulateStats = false;
    bool ignoreRemoteSessionDetection = false;
    bool writeToConsole = false;
    QString journal; // "off": no records in the system's journal
    QString standby; // "on": the next endpoint is joined in advance
    QString timeShiftMinutes; // how much of the stream is kept for pause and rewind
};

// Locates and parses the configuration file; also selects the multicast interface.
class IniConfig {
public:
    IniConfig();

    bool findIniFile();
    bool searchForFile(const QString &name);
    void readIniFile();
    // Reads one line of the file (terminator already removed) into settings.
    void applyLine(const QString &line);

    QString selectMulticastInterface(const QString &value, const QString &platform);

    IniSettings *settings = nullptr;   // created by readIniFile, lives until the process ends
    QString path;
    QDir home;
};

// Settings that main hands to the application object and the pipeline manager.
struct StartupSettings {
    bool useTestPattern = false;
    QString simulateProtocolHandler;
    bool simulateStats = false;
};

StartupSettings &startupSettings();

// Start-up step: creates the two log writers in the home folder, finds and applies the
// configuration file, its viewer options going into the given property table. Returns the record,
// or null when no file was found or parsed. GUI thread, once.
IniSettings *loadConfiguration(QHash<QString, QString> &properties);
