#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Where the handler delivers its lines; the application log implements it.
class LogLineWriter {
public:
    // Called only from inside the handler's delivery, on any thread.
    virtual void writeLine(const QString &line) = 0;

protected:
    ~LogLineWriter() = default;
};

// Qt's process-wide message handler: formats every message into one log line and hands it to the
// application-log writer, or turns the main window's "setVolume(...)" console line into a volume
// change. Entered from every thread. Ends the process with 0 when Qt reports that the display
// server has gone, where Qt would end it with 1.
//
// Every message's text is cut to maxMessageBytes. A web page's console line (what its scripts
// write with console.log or console.error) is outside text: it is logged on one line (its line
// breaks become spaces) at warning level at most, never as critical or fatal, and its repeats are
// counted, per page and text, into one
// "(repeated N times)" line a second (RepeatedWarnings), so that no page can fill the log.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// A message's text as the log keeps it: at most maxMessageBytes of UTF-8, cut after a whole
// character and marked "… (N bytes cut)" with the number of bytes left out.
constexpr int maxMessageBytes = 2 * 1024;
QString boundedMessage(const QString &message);

// Writes the summaries of web pages' repeated console lines that are due now. Any thread; the log
// writers call it once a second, as every page line does.
void writeDueLogSummaries();

// The line for one message at the given local time.
QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                      const QDateTime &when);

// Publishes the process-wide writer of the handler's lines (null to withdraw).
void setMessageHandlerLogger(LogLineWriter *logger);

// Receives the volume of the window's "setVolume(...)" line: the level read from text, within the
// slider's range (VolumeScale), and text itself. Called on the thread that wrote the line, outside
// the delivery lock; main installs the one that reaches the pipeline manager.
using VolumeReceiver = std::function<void(float level, const QString &text)>;
void setMessageHandlerVolumeReceiver(VolumeReceiver receiver);

// Runs work on the calling thread under the delivery lock, so that it never overlaps the hand-over
// of a line on another thread. Messages that work writes on this thread are dropped.
void runInsideDelivery(const std::function<void()> &work);

// Lines held in memory while they cannot be written. A run writes a few hundred lines a minute,
// so the bounds keep hours of ordinary lines; past either bound the oldest lines go and are
// counted. A line longer than maxLineLength characters (a launch URL of a megabyte, say) is held
// cut short, with a mark that says how much is missing.
struct BoundedLines {
    static constexpr int maxLines = 100000;
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;   // of text, two bytes a character
    static constexpr int maxLineLength = 16 * 1024;

    QStringList lines;
    qint64 bytes = 0;
    qint64 dropped = 0;

    void append(QString line);
    void clear();
};
