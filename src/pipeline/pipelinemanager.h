#pragma once

#include "config/hostportsettings.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <gst/gst.h>
#include <memory>
#include <optional>

class OrvexApp;
class JsonLogger;
class PipelineHelper;
class VideoElement;

// Owns the one helper that plays at any time: chooses the helper for the current endpoint,
// watches its bus, hands its pipeline to the window's video element, fails over on timeouts
// and applies mute and volume. Lives on the GUI thread and is never deleted by main; only
// busCallback runs on the GLib main-loop thread.
class PipelineManager : public QObject {
    Q_OBJECT
public:
    PipelineManager(OrvexApp *app, JsonLogger *jsonLogger, const QList<HostPortSettings> &endpoints);
    ~PipelineManager() override;

    void setTestPattern(QString pattern);
    // The GLib context whose thread dispatches the bus watches; GLib's global default when none is set.
    void setBusWatchContext(GMainContext *context) { m_busWatchContext = context; }
    void startPipeline();
    void stopPipeline();
    PipelineHelper *createPipelineHelper();
    bool hasUlpFecParametersAt(int index);

    // GLib main-loop thread; takes m_busWatchMutex. data is the manager. Serves only the bus of
    // the current watch and never touches a helper.
    static gboolean busCallback(GstBus *bus, GstMessage *message, gpointer data);

signals:
    void failover();
    void onFailed();

public slots:
    void restartPipeline();
    void nextPipeline();
    void addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol);
    void webinarID(QString wid);
    void qmlObjectCreated(QObject *obj, QUrl objUrl);
    void mute();
    void unmute();
    void setVolume(float level, QString msg);

public:
    // Read by tests and by main (m_useTestPattern is set from the configuration before the window loads).
    bool m_useTestPattern = false;
    QString m_testPattern = QStringLiteral("snow");
    const QList<HostPortSettings> &endpoints() const { return m_endpoints; }
    int currentIndex() const { return m_currentIndex; }
    int failureCount() const { return m_failureCount; }
    PipelineHelper *helper() const { return m_helper.get(); }

private:
    struct BusWatch;

    // Puts the bus watch on the current helper's pipeline, replacing the previous watch.
    void watchBus(GstElement *pipeline);
    void handPipelineToVideoElement();
    // Gives a new helper the mute and volume that the window last set, before its pipeline plays.
    void applyUserLevels(PipelineHelper &helper) const;

    std::unique_ptr<PipelineHelper> m_helper;
    JsonLogger *m_jsonLogger = nullptr;
    QList<HostPortSettings> m_endpoints;
    int m_failureCount = 0;
    QString m_webinarId;
    OrvexApp *m_app = nullptr;
    int m_currentIndex = -1;
    int m_qmlRetryCount = 0;
    bool m_qmlReady = false;
    QPointer<VideoElement> m_videoElement;
    // The pipeline last handed to the video element (owned by the helper).
    GstElement *m_videoPipeline = nullptr;
    // The watch on the current helper's pipeline. Written on the GUI thread and read by
    // busCallback, both under m_busWatchMutex; only the watch's own bus is served.
    std::unique_ptr<BusWatch> m_busWatch;
    GMainContext *m_busWatchContext = nullptr;
    QMutex m_busWatchMutex;
    // What the window last set (slider value 0..100, mute button); none until it sets it.
    std::optional<float> m_userVolume;
    std::optional<bool> m_userMuted;
};
