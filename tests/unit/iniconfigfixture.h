#pragma once

// What the configuration file's tests share: captured messages, fresh home and working folders,
// files the program trusts.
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
[[maybe_unused]] QStringList debugMessages()
{
    return CapturedMessages::texts(QtDebugMsg);
}

// The record's fields that differ from their defaults, by name.
[[maybe_unused]] QVariantMap changedFields(const IniSettings &s)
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
    text("standby", s.standby);
    return fields;
}

// Readable by all, writable by its owner only, whatever the umask: a file the program trusts.
[[maybe_unused]] void writeFile(const QString &path, const QByteArray &content)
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


// Each test's start: no configuration file named, messages captured.
[[maybe_unused]] void startConfigTest()
{
    qunsetenv("ORVEX_CONFIG_INI");
    CapturedMessages::start();
}
} // namespace
