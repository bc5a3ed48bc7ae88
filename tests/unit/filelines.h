#pragma once

#include <QFile>
#include <QStringList>

// The non-empty lines of a UTF-8 text file, or none when it cannot be read.
inline QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
