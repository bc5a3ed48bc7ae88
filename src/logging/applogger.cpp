#include "logging/applogger.h"

#include "logging/logfilecap.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTime>

#include <cstdio>

namespace {

// Lines written while the log is not started. Like the writer, never freed.
BoundedLines &pendingLines()
{
    static BoundedLines *const pending = new BoundedLines;
    return *pending;
}

} // namespace

AppLogger::AppLogger(QFile *file, qint64 capBytes) : m_file(file), m_capBytes(capBytes)
{
}

// Held off from line delivery on other threads, which use the same file and pending list.
void AppLogger::start()
{
    qint64 dropped = 0;
    QString narrowedFrom;
    runInsideDelivery([this, &dropped, &narrowedFrom] {
        // Not checked: a file that does not open keeps the log silent.
        if (!m_file->isOpen())
            Platform::openPrivateForAppend(*m_file, &narrowedFrom);
        m_started = true;
        BoundedLines &pending = pendingLines();
        for (const QString &line : qAsConst(pending.lines))
            writeToFile(line);
        dropped = pending.dropped;
        pending.clear();
    });
    // These come back through the message handler as ordinary lines.
    if (!narrowedFrom.isEmpty())
        reportNarrowedPermissions(*m_file, narrowedFrom);
    if (dropped > 0)
        qWarning() << "Log lines dropped while the log was not started: " << dropped;
    qDebug() << "Orvex app started at " << QTime::currentTime().toString(Qt::TextDate);
    qDebug() << "Orvex app path " << QCoreApplication::applicationFilePath();
}

void AppLogger::writeLine(const QString &line)
{
    if (m_started)
        writeToFile(line);
    else
        pendingLines().append(line);
    if (m_consoleEcho) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
}

void AppLogger::setConsoleEcho(bool on)
{
    runInsideDelivery([this, on] { m_consoleEcho = on; });
}

bool AppLogger::isStarted() const
{
    bool started = false;
    runInsideDelivery([this, &started] { started = m_started; });
    return started;
}

// Under the delivery lock. A file that is not open takes nothing, so no write warning arises.
void AppLogger::writeToFile(const QString &line)
{
    appendCapped(*m_file, line.toUtf8() + '\n', m_capBytes);   // text mode: '\n' becomes the platform's line end
}

void reportNarrowedPermissions(const QFile &file, const QString &earlierMode)
{
    qWarning().noquote() << QStringLiteral("Log file %1 was open to other users (mode %2), now only to its owner (mode 0600)")
                                .arg(file.fileName(), earlierMode);
}
