#pragma once

#include "logging/logfilecap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

class QFile;

// The JSON performance log "orvex-app.json": one compact JSON object per line. GUI thread only.
class JsonLogger : public QObject {
    Q_OBJECT
public:
    // The file grows to capBytes at most, then moves to NAME.1 (logging/logfilecap.h).
    explicit JsonLogger(QFile *file, qint64 capBytes = logFileCapBytes);

    void open();
    // Appends the record when the log is open; drops it otherwise. The members of appended follow
    // the record's own, so that readers of the record's first members find them where they were.
    void write(const QJsonDocument &document, const QJsonObject &appended = QJsonObject());
    // One line of the log: the document in compact form with appended's members after its own.
    static QByteArray compactLine(const QJsonDocument &document, const QJsonObject &appended);

private:
    QFile *m_file;
    const qint64 m_capBytes;
};
