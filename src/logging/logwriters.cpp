#include "logging/logwriters.h"

#include "logging/applogger.h"
#include "logging/jsonlogger.h"
#include "logging/messagehandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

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
    // The summaries of a page's repeated console lines come due a second after their last line,
    // also when the page has gone quiet.
    auto *summaries = new QTimer(QCoreApplication::instance());
    QObject::connect(summaries, &QTimer::timeout, [] { writeDueLogSummaries(); });
    summaries->start(1000);
}

AppLogger *appLogger()
{
    return g_appLogger;
}

JsonLogger *jsonLogger()
{
    return g_jsonLogger;
}
