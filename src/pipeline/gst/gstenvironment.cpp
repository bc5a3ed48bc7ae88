/*
 * Points environment variables for GStreamer and related libraries at paths under the application
 * folder, keeping values already there. setupGstEnvironment() holds the table of names and
 * relative paths, and setVariables() resolves each entry and hands it to setVariableIfUnset(). It
 * has to run before GStreamer is initialised, which is when the plugin path is read.
 */
#include "pipeline/gst/gstenvironment.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
const char *const pluginPathVariable = "GST_PLUGIN_SYSTEM_PATH";

void warnInvalidPath(const QString &name, const QString &path)
{
    qWarning() << "Invalid path to file or directory for G* variable"
               << ", this app may be unable to find supporting plugins: " << name << "(" << path << ")";
}
} // namespace

bool gstEnvironmentSetupDisabled()
{
    // Being set is what counts, whatever the value. setupGstEnvironment() does not ask this
    // itself.
    return qEnvironmentVariableIsSet("GST_ORVEX_NO_SETUP_ENV_VARS");
}

GstEnvironment::GstEnvironment(const QString &applicationFolder)
    : m_applicationFolder(applicationFolder)
{
}

void GstEnvironment::setupGstEnvironment()
{
    const QMap<QString, QString> relativePaths{
        {QString::fromLatin1(pluginPathVariable), QStringLiteral("plugins")},
        {QStringLiteral("GST_PLUGIN_SCANNER"), QString()},
        {QStringLiteral("GTK_PATH"), QString()},
        {QStringLiteral("GIO_EXTRA_MODULES"), QString()},
    };
#ifndef Q_OS_WIN
    // Only a bundled runtime has a "plugins" folder beside the executable. Without one the
    // system's GStreamer installation serves, and pointing the variables here would hide it.
    const QString pluginFolder = absolutePath(relativePaths.value(QString::fromLatin1(pluginPathVariable)));
    // Returning here leaves all four variables untouched, not just the plugin path.
    if (!QFileInfo(pluginFolder).isDir()) {
        warnInvalidPath(QString::fromLatin1(pluginPathVariable), pluginFolder);
        return;
    }
#endif
    setVariables(relativePaths);
}

void GstEnvironment::setVariables(const QMap<QString, QString> &relativePaths)
{
    for (auto entry = relativePaths.cbegin(); entry != relativePaths.cend(); ++entry)
        setVariableIfUnset(entry.key(), absolutePath(entry.value()));
}

QString GstEnvironment::absolutePath(const QString &relativePath) const
{
    // With the folder /opt/app, "plugins" gives /opt/app/plugins, and an empty path gives
    // /opt/app, the trailing slash cleaned away.
    return QDir::cleanPath(m_applicationFolder + QLatin1Char('/') + relativePath);
}

bool GstEnvironment::setVariableIfUnset(const QString &name, const QString &path)
{
    const QByteArray variable = name.toLocal8Bit();
    const QString current = qEnvironmentVariable(variable.constData());
    // A variable set to an empty string reads the same as an unset one and is replaced.
    if (!current.isEmpty()) {
        qDebug() << "Skipping set of " << name << "already set, existing value used is:" << current;
        return true;
    }
    const bool exists = QFileInfo::exists(path);
    // A missing path is only warned about: the variable is set all the same, and false tells the
    // caller.
    if (!exists)
        warnInvalidPath(name, path);
    qDebug() << "Setting " << name << " to " << path;
    qputenv(variable.constData(), path.toUtf8());
    return exists;
}
