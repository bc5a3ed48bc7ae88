#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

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

// Receives the volume of a "setVolume(...)" line: the level read from text, and text itself.
// Called on the thread that wrote the line, outside the delivery lock.
using VolumeReceiver = std::function<void(float level, const QString &text)>;
void setMessageHandlerVolumeReceiver(VolumeReceiver receiver);

// Runs work on the calling thread under the delivery lock, so that it never overlaps the hand-over
// of a line on another thread. Messages that work writes on this thread are dropped.
void runInsideDelivery(const std::function<void()> &work);

// Lines held in memory while they cannot be written. A run writes a few hundred lines a minute,
// so the bound keeps hours of lines (some tens of MB); past it the oldest lines go and are counted.
struct BoundedLines {
    static constexpr int maxLines = 100000;

    QStringList lines;
    qint64 dropped = 0;

    void append(const QString &line);
    void clear();
};
