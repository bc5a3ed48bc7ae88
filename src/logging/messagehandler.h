#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class AppLogger;
class PipelineManager;

// Qt's process-wide message handler: formats every message into one log line and hands it to the
// application-log writer, or turns a "setVolume(...)" console line of the program's own documents
// into a volume change. Entered from every thread.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The line for one message at the given local time.
QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                      const QDateTime &when);

// Publishes the process-wide receivers of the handler's output (null to withdraw).
void setMessageHandlerLogger(AppLogger *logger);
void setMessageHandlerPipelineManager(PipelineManager *manager);
