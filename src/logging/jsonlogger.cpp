#include "logging/jsonlogger.h"

#include <QFile>

JsonLogger::JsonLogger(QFile *file) : m_file(file)
{
}

void JsonLogger::open()
{
    // Not checked: a log that does not open drops every record.
    if (!m_file->isOpen())
        m_file->open(QIODevice::Append | QIODevice::Text);
}

// Compact form sorts the keys and writes whole numbers as plain integers: Qt 5.15 holds every
// JSON number as a double and prints a whole one below 2^64 without fraction or exponent.
void JsonLogger::write(const QJsonDocument &document)
{
    if (!m_file->isOpen())
        return;
    m_file->write(document.toJson(QJsonDocument::Compact) + '\n');
    m_file->flush();
}
