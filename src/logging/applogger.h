#pragma once

#include "logging/logfilecap.h"
#include "logging/messagehandler.h"

#include <QObject>
#include <QString>

class QFile;

// The application text log "orvex-app.log". Lines arrive from the message handler, one at a time
// (the handler serialises delivery across threads); they are held in memory until start().
// Lines are written as UTF-8 bytes straight to the file and to standard output: a QTextStream's
// codec is freed by Qt during static destruction, while lines are still written at exit.
class AppLogger : public QObject, public LogLineWriter {
    Q_OBJECT
public:
    // The file grows to capBytes at most, then moves to NAME.1 (logging/logfilecap.h).
    explicit AppLogger(QFile *file, qint64 capBytes = logFileCapBytes);

    // GUI thread. Opens the log, writes the held lines, then the two start lines.
    void start();
    // Any thread, called only from inside the message handler's delivery.
    void writeLine(const QString &line) override;
    void setConsoleEcho(bool on);
    bool isStarted() const;

private:
    void writeToFile(const QString &line);

    QFile *m_file;
    bool m_started = false;
    bool m_consoleEcho = false;
    const qint64 m_capBytes;
};

// The warning that a log file others could read or write was made private to this user.
void reportNarrowedPermissions(const QFile &file, const QString &earlierMode);
