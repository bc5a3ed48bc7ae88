#pragma once

#include <QJsonDocument>
#include <QObject>

class QFile;

// The JSON performance log "orvex-app.json": one compact JSON object per line. GUI thread only.
class JsonLogger : public QObject {
    Q_OBJECT
public:
    explicit JsonLogger(QFile *file);

    void open();
    // Appends the record when the log is open; drops it otherwise.
    void write(const QJsonDocument &document);

private:
    QFile *m_file;
};
