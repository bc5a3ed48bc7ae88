#include "logging/messagehandler.h"

#include "logging/buildinfo.h"
#include "logging/repeatedwarnings.h"
#include "logging/volumescale.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

// What the handler shares between threads, guarded by mutex. Allocated on first use and never
// freed: the handler is still entered during static destruction at process exit.
struct HandlerState {
    std::mutex mutex;
    LogLineWriter *logger = nullptr;
    VolumeReceiver volumeReceiver;
    BoundedLines earlyLogLines;   // lines written while no writer exists
    RepeatedWarnings pageLines;   // web pages' console lines: source, bounded text
};

HandlerState &state()
{
    static HandlerState *const shared = new HandlerState;
    return *shared;
}

// Set while this thread holds the delivery lock. A message written meanwhile on the same thread
// comes from the writer or from work run under the lock (a failed write, for instance); it is
// dropped, since delivering it would re-enter the delivery that produced it.
thread_local bool t_delivering = false;

class DeliveryScope {
public:
    DeliveryScope() : m_lock(state().mutex) { t_delivering = true; }
    ~DeliveryScope() { t_delivering = false; }

private:
    std::lock_guard<std::mutex> m_lock;
};

QString lineTemplate(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:   // the debug template follows the switch, also for unknown types
        break;
    case QtInfoMsg:
        return QStringLiteral("%6 (%1:I) %5 [%2:%3:%4]");
    case QtWarningMsg:
        return QStringLiteral("%6 (%1:W) %5 [%2:%3:%4]");
    case QtCriticalMsg:
        return QStringLiteral("%6 (%1:C) %5 [%2:%3:%4]");
    case QtFatalMsg:
        return QStringLiteral("%6 (%1:F) %5 [%2:%3:%4]");
    }
    return QStringLiteral("%6 (%1:D) %5 [%2:%3:%4]");
}

// Where the volume line comes from: the main window's volume function, logging through QML's
// console. QML fills in the context in every build; C++ code records its own source file, if
// anything, and a web page's console line has no function and the category "js".
constexpr char volumeDocument[] = "qrc:/main.qml";
constexpr char volumeFunction[] = "announceVolume";
constexpr char volumeCategory[] = "qml";
constexpr char volumePrefix[] = "setVolume(";

bool isText(const char *recorded, const char *expected)
{
    return recorded && std::strcmp(recorded, expected) == 0;
}

// Only the window's own line carries the volume. Any other text with "setVolume" in it (a panel's
// navigation address that the window logs, a launch-URL value echoed in a line, a web page's
// console line) is logged like any other text and changes nothing.
bool isVolumeMessage(const QMessageLogContext &context, const QString &message)
{
    return message.startsWith(QLatin1String(volumePrefix)) && isText(context.file, volumeDocument)
           && isText(context.function, volumeFunction) && isText(context.category, volumeCategory);
}

// Runs outside the delivery lock: the receiver calls into the pipeline, which logs and takes
// GStreamer's locks.
void forwardVolume(const QString &message)
{
    QString text = message.mid(int(std::strlen(volumePrefix)), 4);
    if (text.endsWith(QLatin1Char(')')))
        text.chop(1);
    VolumeReceiver receiver;
    runInsideDelivery([&receiver] { receiver = state().volumeReceiver; });
    if (!receiver)
        return;
    const float level = text.toFloat();   // text that is no number reads as 0, and so do "nan" and "inf"
    receiver(qIsFinite(level) ? qBound(VolumeScale::lowest, level, VolumeScale::highest) : VolumeScale::lowest, text);
}

// Qt ends the process with code 1 right after this warning when the display server goes away, as
// it does when the user's session ends; the GUI thread and the render thread may both meet it.
bool isDisplayLost(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

// A web page's console line, as Qt WebEngine logs it when the page's view takes none itself:
// category "js", the script's address as the file, no function.
bool isPageConsoleLine(const QMessageLogContext &context)
{
    return isText(context.category, "js") && !context.function;
}

// A page may not raise a line above warning: its words are not the program's errors.
QtMsgType pageLevel(QtMsgType type)
{
    return type == QtCriticalMsg || type == QtFatalMsg ? QtWarningMsg : type;
}

std::int64_t steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The number of bytes of text in UTF-8, counting units from from on, up to limit (past which it
// stops); *end receives the first unit not counted.
qint64 utf8Bytes(const QString &text, int from, qint64 limit, int *end)
{
    qint64 bytes = 0;
    int at = from;
    while (at < text.size()) {
        const ushort unit = text.at(at).unicode();
        const bool pair = QChar::isHighSurrogate(unit) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        const int size = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + size > limit)
            break;
        bytes += size;
        at += pair ? 2 : 1;
    }
    *end = at;
    return bytes;
}

void deliver(const QString &line);

// Needs the delivery lock.
void deliverDueSummaries(std::int64_t nowMs)
{
    for (const RepeatedWarnings::Summary &summary : state().pageLines.due(nowMs)) {
        const QString repeated = QString::fromStdString(repeatedText(summary.repeats));
        const QString text = summary.otherKinds
                                 ? QStringLiteral("Web page console lines of other kinds %1").arg(repeated)
                                 : QStringLiteral("Web page console line of %1: %2 %3")
                                       .arg(QString::fromStdString(summary.warning.source),
                                            QString::fromStdString(summary.warning.message), repeated);
        deliver(formatLogLine(QtWarningMsg, QMessageLogContext(), text, QDateTime::currentDateTime()));
    }
}

// Needs the delivery lock.
void deliver(const QString &line)
{
    HandlerState &shared = state();
    if (!shared.logger) {
        shared.earlyLogLines.append(line);
        return;
    }
    BoundedLines &early = shared.earlyLogLines;
    if (early.dropped > 0) {
        const QString notice = QStringLiteral("Log lines dropped before the log writer existed: %1")
                                   .arg(early.dropped);
        shared.logger->writeLine(
            formatLogLine(QtWarningMsg, QMessageLogContext(), notice, QDateTime::currentDateTime()));
    }
    for (const QString &held : qAsConst(early.lines))
        shared.logger->writeLine(held);
    early.clear();
    shared.logger->writeLine(line);
}

} // namespace

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_delivering) {
        // Dropped: written by the delivery running on this thread.
    } else if (isVolumeMessage(context, message)) {
        forwardVolume(message);
    } else {
        const bool pageLine = isPageConsoleLine(context);
        if (pageLine)
            type = pageLevel(type);
        QString text = boundedMessage(message);
        // A page's line stays one line of the log: with a line break of its own it could write
        // lines that read as the program's.
        if (pageLine)
            text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QString line = formatLogLine(type, context, text, QDateTime::currentDateTime());
        QStringList heldLines;
        {
            DeliveryScope scope;
            if (type == QtFatalMsg)
                heldLines = state().earlyLogLines.lines;
            if (!pageLine) {
                deliver(line);
            } else {
                const std::int64_t nowMs = steadyNowMs();
                deliverDueSummaries(nowMs);
                const RepeatedWarnings::Warning kind{boundedMessage(QString::fromUtf8(context.file)).toStdString(),
                                                     text.toStdString(), std::string()};
                if (state().pageLines.shouldWrite(kind, nowMs))
                    deliver(line);
            }
        }
        if (type == QtFatalMsg) {
            // The log may not exist yet: the reason for ending, and what led to it, must reach the
            // user somewhere.
            heldLines.append(line);
            const QByteArray bytes = heldLines.join(QLatin1Char('\n')).toUtf8() + '\n';
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
            std::fflush(stderr);
        }
    }
    if (type == QtFatalMsg)
        std::abort();
    if (isDisplayLost(type, message)) {
        // Nothing is left to show or save (each log line is flushed as written). Leaving at once
        // stays safe when two threads get here together, which exit() would not.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

QString formatLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message,
                      const QDateTime &when)
{
    // Built from the numbers, on the 24-hour clock, so that it reads alike in every locale and
    // still works during static destruction, when Qt's locale and calendar data are gone.
    const QDate date = when.date();
    const QTime time = when.time();
    const QString timestamp = QString::asprintf("%04d-%02d-%02d.%02d:%02d:%02d", date.year(), date.month(),
                                                date.day(), time.hour(), time.minute(), time.second());
    // One pass of a multi-argument arg(): a field reference inside the message, such as the %2F
    // of a URL-encoded slash, stays as it is. The recorded place is bounded like the text: a web
    // page's console line names its script's address there.
    return lineTemplate(type).arg(QString::fromLatin1(BuildInfo::buildId),
                                  boundedMessage(QString::fromUtf8(context.file)),
                                  boundedMessage(QString::fromUtf8(context.function)),
                                  QString::number(context.line), message, timestamp);
}

void setMessageHandlerLogger(LogLineWriter *logger)
{
    runInsideDelivery([logger] { state().logger = logger; });
}

void setMessageHandlerVolumeReceiver(VolumeReceiver receiver)
{
    runInsideDelivery([&receiver] { state().volumeReceiver = std::move(receiver); });
}

void runInsideDelivery(const std::function<void()> &work)
{
    if (t_delivering) {   // this thread holds the lock already
        work();
        return;
    }
    DeliveryScope scope;
    work();
}

QString boundedMessage(const QString &message)
{
    if (message.size() * 3 <= maxMessageBytes)   // three bytes at most for each UTF-16 unit
        return message;
    const QString mark = QStringLiteral("… (%1 bytes cut)");
    int kept = 0;
    utf8Bytes(message, 0, maxMessageBytes, &kept);
    if (kept == message.size())
        return message;
    int end = 0;
    const qint64 cut = utf8Bytes(message, kept, std::numeric_limits<qint64>::max(), &end);
    return message.left(kept) + mark.arg(cut);
}

void writeDueLogSummaries()
{
    runInsideDelivery([] { deliverDueSummaries(steadyNowMs()); });
}

void BoundedLines::append(QString line)
{
    if (line.size() > maxLineLength) {
        const int cut = line.size() - maxLineLength;
        line.truncate(maxLineLength);
        line += QStringLiteral(" [line cut: %1 more characters]").arg(cut);
    }
    const auto sizeOf = [](const QString &text) { return qint64(text.size()) * qint64(sizeof(QChar)); };
    bytes += sizeOf(line);
    lines.append(line);
    while (lines.size() > maxLines || bytes > maxBytes) {
        bytes -= sizeOf(lines.takeFirst());
        ++dropped;
    }
}

void BoundedLines::clear()
{
    lines.clear();
    bytes = 0;
    dropped = 0;
}
