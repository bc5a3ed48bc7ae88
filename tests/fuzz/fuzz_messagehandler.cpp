// The message handler, given any message text and context. The volume changes only for the main
// window's own line: text beginning "setVolume(" logged by its volume function through QML's
// console; then exactly once, to a level within the slider's 0..100, and the line is not logged.
// Every other message changes nothing and is logged, its text cut to the handler's bound; a web
// page's console line (category "js", no function) is logged, on one line and never above
// warning, or counted as a repeat.
//
// Input: byte 0 the message type (debug, info, warning, critical: a fatal message ends the
// process by design); byte 1 picks the file, function and category recorded with the message,
// two bits each, where choice 3 takes the text up to the first line feed of the rest; the rest is
// the message.
#include "fuzzsupport.h"
#include "logging/applogger.h"
#include "logging/buildinfo.h"
#include "logging/messagehandler.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace {

struct VolumeCalls {
    int count = 0;
    float level = 0;
};

VolumeCalls &volumeCalls()
{
    static VolumeCalls calls;
    return calls;
}

// The log file the handler writes to, started and published once.
QFile &logFile()
{
    static QFile *const file = [] {
        static QTemporaryDir folder;
        auto *log = new QFile(folder.filePath(QStringLiteral("orvex-app.log")));
        auto *logger = new AppLogger(log);
        logger->start();
        setMessageHandlerLogger(logger);
        return log;
    }();
    return *file;
}

const char *pick(int choice, const char *first, const char *second, const char *third, const QByteArray &own)
{
    switch (choice) {
    case 0:
        return first;
    case 1:
        return second;
    case 2:
        return third;
    }
    return own.constData();
}

bool isText(const char *recorded, const char *expected)
{
    return recorded && std::strcmp(recorded, expected) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApp();
    logFile();
    setMessageHandlerVolumeReceiver([](float level, const QString &) {
        ++volumeCalls().count;
        volumeCalls().level = level;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QtMsgType types[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
    const QtMsgType type = types[data[0] % 4];
    const int choices = data[1];
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const QByteArray own = rest.left(rest.indexOf('\n'));
    const char *file = pick(choices & 3, nullptr, "qrc:/main.qml", "https://example.com/qa.js", own);
    const char *function = pick((choices >> 2) & 3, nullptr, "announceVolume", "onNavigationRequested", own);
    const char *category = pick((choices >> 4) & 3, nullptr, "qml", "js", own);
    const QString message = QString::fromUtf8(rest);

    QFile &log = logFile();
    log.resize(0);
    volumeCalls() = VolumeCalls();
    messageHandler(type, QMessageLogContext(file, 0, function, category), message);

    const bool windowLine = isText(file, "qrc:/main.qml") && isText(function, "announceVolume")
                            && isText(category, "qml") && message.startsWith(QLatin1String("setVolume("));
    const bool logged = log.size() > 0;
    if (windowLine) {
        if (volumeCalls().count != 1)
            propertyBroken("the window's volume line did not set the volume exactly once");
        if (!std::isfinite(volumeCalls().level) || volumeCalls().level < 0 || volumeCalls().level > 100)
            propertyBroken("the volume left the slider's range");
        if (logged)
            propertyBroken("the window's volume line was logged");
    } else {
        if (volumeCalls().count != 0)
            propertyBroken("a message that is not the window's volume line changed the volume");
        const bool pageLine = isText(category, "js") && !function;
        if (!logged && !pageLine)
            propertyBroken("a message that is not the window's volume line was not logged");
        if (logged) {
            QFile written(log.fileName());
            written.open(QIODevice::ReadOnly);
            const QByteArray lines = written.readAll();
            // The level's letter follows the build identifier: "( dfecf2b0 :W)". The text and the
            // recorded file and function are each bounded and marked; the timestamp, the build
            // identifier and the brackets come around them. A summary of a page's repeated lines
            // that came due meanwhile holds the page's address and text.
            const QByteArray levelMark = QByteArray("(") + BuildInfo::buildId + ':';
            const qint64 bound = 3 * (maxMessageBytes + 32) + 64;
            const int levelAt = int(std::strlen("2025-03-14.09:30:05 ")) + levelMark.size();
            for (const QByteArray &line : lines.split('\n')) {
                if (line.isEmpty())
                    continue;
                // A page's console line and the summaries are one line each; a program's text
                // may hold line breaks.
                const bool lineStart = line.indexOf(levelMark) == levelAt - levelMark.size();
                if (pageLine && !lineStart)
                    propertyBroken("a web page's console line was logged as more than one line");
                if (pageLine && (line.at(levelAt) == 'C' || line.at(levelAt) == 'F'))
                    propertyBroken("a web page's console line was logged above warning");
                if (line.size() > bound)
                    propertyBroken("a line longer than the handler's bound was logged");
            }
        }
    }

    return 0;
}
