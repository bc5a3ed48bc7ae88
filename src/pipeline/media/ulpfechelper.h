#pragma once

#include "pipeline/gst/gstowners.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/stats/recordschedule.h"
#include "pipeline/media/rtpfecclient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QString>
#include <QTimer>

class JsonLogger;

// Helper for "fec" endpoints: builds the FEC receive pipeline in its constructor and, every 5 s,
// makes a performance record, which reaches the JSON log once
// every 60 s of the session clock (RecordSchedule), followed by the latest stream statistics;
// ORVEX_RECORD_AT_FIRST_TICK asks for one more at the first tick.
// GUI thread.
class UlpFecHelper : public PipelineHelper {
    Q_OBJECT
public:
    UlpFecHelper(const Endpoint &endpoint, quint64 timeoutNs, JsonLogger *jsonLogger, const QString &webinarId,
                 double audioDropProbability, double videoDropProbability);
    ~UlpFecHelper() override;
    // The helper of a "fec" endpoint as the helper factory makes it, its timeout in whole seconds.
    static std::unique_ptr<PipelineHelper> make(const Endpoint &endpoint, const HelperContext &context);

    GstElement *pipeline() override { return m_pipeline.get(); }

    // One tick as the statistics timer runs it, with the session clock reading elapsedMs.
    void logTick(qint64 elapsedMs);

    // The performance record: its members in ascending key order, whole numbers as integers.
    static QJsonDocument performanceRecord(const QDateTime &now, const QString &userId, const QString &webinarId,
                                           qint64 elapsedSeconds, quint64 bytes, const QString &sessionStatus);

private slots:
    void logTimeout();

private:
    // Bytes received on the four sockets so far.
    quint64 totalBytes() const;

    // The pipeline's callbacks and probes point into the context, which owns them.
    FecClientContext m_context;
    JsonLogger *m_jsonLogger;
    QString m_webinarId;
    // The JSON record falls due once a minute of the session clock.
    RecordSchedule m_recordSchedule;
    QTimer m_statisticsTimer{this};
    QElapsedTimer m_sessionClock;
};
