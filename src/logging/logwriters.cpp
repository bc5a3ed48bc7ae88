#include "logging/logwriters.h"

#include "logging/applogger.h"
#include "logging/jsonlogger.h"
#include "logging/messagehandler.h"

#include <QFile>

namespace {
// Set by createLogWriters on the GUI thread, never freed.
AppLogger *g_appLogger = nullptr;
JsonLogger *g_jsonLogger = nullptr;
} // namespace

void createLogWriters(const QDir &folder)
{
    g_appLogger = new AppLogger(new QFile(folder.absoluteFilePath(QStringLiteral("orvex-app.log"))));
    setMessageHandlerLogger(g_appLogger);
    g_jsonLogger = new JsonLogger(new QFile(folder.absoluteFilePath(QStringLiteral("orvex-app.json"))));
}

AppLogger *appLogger()
{
    return g_appLogger;
}

JsonLogger *jsonLogger()
{
    return g_jsonLogger;
}
