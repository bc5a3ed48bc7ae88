#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

class QFile;

// The JSON performance log "orvex-app.json": one compact JSON object per line. GUI thread only.
class JsonLogger : public QObject {
    Q_OBJECT
public:
    explicit JsonLogger(QFile *file);

    void open();
    // Appends the record when the log is open; drops it otherwise. The members of appended follow
    // the record's own, so that readers of the record's first members find them where they were.
    void write(const QJsonDocument &document, const QJsonObject &appended = QJsonObject());
    // One line of the log: the document in compact form with appended's members after its own.
    static QByteArray compactLine(const QJsonDocument &document, const QJsonObject &appended);

private:
    QFile *m_file;
};
