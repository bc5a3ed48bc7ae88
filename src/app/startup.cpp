#include "app/startup.h"

#include "app/buildinfo.h"

#include <QtGlobal>

QString gstRegistryFileName()
{
    return QStringLiteral("orvex-registry-") + BuildInfo::versionText() + QLatin1Char('-')
           + QLatin1String(BuildInfo::buildId) + QStringLiteral(".bin");
}

void exportGstRegistryPath()
{
    QString name = gstRegistryFileName();
    QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (!qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        folder = qEnvironmentVariable("HOME");
        name.prepend(QStringLiteral(".orvex/"));
        if (!qEnvironmentVariableIsSet("HOME"))
            return;
    }
    qputenv("GST_REGISTRY", (folder + QLatin1Char('/') + name).toUtf8());
}

QByteArray secondaryInstanceMessage(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' ')).toUtf8();
}
