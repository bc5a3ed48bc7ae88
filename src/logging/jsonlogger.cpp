#include "logging/jsonlogger.h"

#include "logging/applogger.h"
#include "logging/logfilecap.h"
#include "platform/platform.h"

#include <QFile>

JsonLogger::JsonLogger(QFile *file, qint64 capBytes) : m_file(file), m_capBytes(capBytes)
{
}

void JsonLogger::open()
{
    // Not checked: a log that does not open drops every record.
    if (m_file->isOpen())
        return;
    QString narrowedFrom;
    Platform::openPrivateForAppend(*m_file, &narrowedFrom);
    if (!narrowedFrom.isEmpty())
        reportNarrowedPermissions(*m_file, narrowedFrom);
}

// Compact form sorts the keys and writes whole numbers as plain integers: Qt 5.15 holds every
// JSON number as a double and prints a whole one below 2^64 without fraction or exponent.
void JsonLogger::write(const QJsonDocument &document, const QJsonObject &appended)
{
    appendCapped(*m_file, compactLine(document, appended), m_capBytes);
}

QByteArray JsonLogger::compactLine(const QJsonDocument &document, const QJsonObject &appended)
{
    QByteArray line = document.toJson(QJsonDocument::Compact);
    if (!appended.isEmpty() && document.isObject()) {
        const QByteArray tail = QJsonDocument(appended).toJson(QJsonDocument::Compact);
        // "{a}" and "{b}" become "{a,b}"; an empty record "{}" becomes "{b}".
        line.chop(1);
        line += (document.object().isEmpty() ? tail.mid(1) : ',' + tail.mid(1));
    }
    return line + '\n';
}
