#pragma once

#include "config/hostportsettings.h"
#include "pipeline/usertext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <optional>

class OrvexApp;
class JsonLogger;
class PipelineHelper;
class SilenceExplainer;
class VideoElement;

// Owns the one helper that plays at any time: chooses the helper for the current endpoint,
// watches its bus, hands its pipeline to the window's video element, fails over when the current
// pipeline fails (a source timeout, an error, a failed start, a pipeline that cannot be built),
// tells the window what is happening and applies mute and volume. Lives on the GUI thread and is
// never deleted by main. busCallback runs on the GLib main-loop thread and the first-picture probe
// on a streaming thread; both only post facts, tagged with the pipeline's identity, to this thread.
class PipelineManager : public QObject {
    Q_OBJECT
public:
    PipelineManager(OrvexApp *app, JsonLogger *jsonLogger, const QList<HostPortSettings> &endpoints);
    ~PipelineManager() override;

    void setTestPattern(QString pattern);
    // The GLib context whose thread dispatches the bus watches; GLib's global default when none is set.
    void setBusWatchContext(GMainContext *context) { m_busWatchContext = context; }
    // Asked why an endpoint stayed silent; none: the status line says only that it did.
    void setSilenceExplainer(SilenceExplainer *explainer) { m_silenceExplainer = explainer; }
    // Packet-trace mode: from now on no pipeline is built, whatever is announced or requested.
    void enterTraceMode();
    void startPipeline();
    void stopPipeline();
    PipelineHelper *createPipelineHelper();
    bool hasUlpFecParametersAt(int index);

    // "host:port", with brackets around an IPv6 host.
    static QString endpointText(const HostPortSettings &endpoint);

    // GLib main-loop thread; takes m_busWatchMutex. data is the manager. Serves only the bus of
    // the current watch, never touches a helper, and posts failures as failover().
    static gboolean busCallback(GstBus *bus, GstMessage *message, gpointer data);

signals:
    // A pipeline failed; emitted on any thread, handled queued on the manager's thread. An empty
    // errorReason means its source timed out.
    void failover(quint64 pipelineId, QString errorReason);
    void onFailed();
    // A pipeline's first buffer reached its video sink; emitted on a streaming thread, handled
    // queued on the manager's thread.
    void pictureShown(quint64 pipelineId);
    // The text of the window's status line; empty hides it.
    // text in English, shownText in the user's language.
    void statusChanged(QString text, QString shownText);
    // Whether the current stream carries closed captions, and the caption it shows now.
    void captionsChanged(bool present, QString text);

public slots:
    void restartPipeline();
    // The failover step for the current pipeline, as after a source timeout.
    void nextPipeline();
    void addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol);
    void webinarID(QString wid);
    void qmlObjectCreated(QObject *obj, QUrl objUrl);
    void mute();
    void unmute();
    void setVolume(float level, QString msg);
    // A new launch names this endpoint first: it becomes the current one for the next restart.
    void selectEndpoint(QString host, int port, QString protocol);

public:
    // Read by tests and by main (m_useTestPattern is set from the configuration before the window loads).
    bool m_useTestPattern = false;
    QString m_testPattern = QStringLiteral("snow");
    const QList<HostPortSettings> &endpoints() const { return m_endpoints; }
    int currentIndex() const { return m_currentIndex; }
    int failureCount() const { return m_failureCount; }
    PipelineHelper *helper() const { return m_helper.get(); }
    // The identity of the current pipeline; 0 while there is none.
    quint64 pipelineId() const { return m_pipelineId; }
    QString statusText() const { return m_statusText; }

private slots:
    void failoverFrom(quint64 pipelineId, QString errorReason);
    void pictureShownBy(quint64 pipelineId);

private:
    struct BusWatch;

    // Puts the bus watch on the current helper's pipeline, replacing the previous watch.
    void watchBus(GstElement *pipeline);
    void watchFirstPicture(GstElement *pipeline);
    void handPipelineToVideoElement();
    void onPlayingFailed(GstElement *pipeline);
    // Stops the current pipeline and starts one for the current endpoint; the text of a failure
    // stays on the status line until a picture shows.
    void restart();
    void failOver(const QString &errorReason);
    // The endpoint the current helper plays; none for the test pattern or without a helper.
    const HostPortSettings *playedEndpoint() const;
    // cause: why the endpoint stayed silent, when the machine can tell.
    UserText failureText(const HostPortSettings &failed, const QString &errorReason, const QString &cause,
                         bool restarting) const;
    // How long the endpoint at index must still wait before it starts again (ms).
    qint64 restartDelayMs(int index) const;
    void setStatus(const UserText &text);
    // Gives a new helper the mute and volume that the window last set, before its pipeline plays.
    void applyUserLevels(PipelineHelper &helper) const;

    std::unique_ptr<PipelineHelper> m_helper;
    JsonLogger *m_jsonLogger = nullptr;
    QList<HostPortSettings> m_endpoints;
    // Failovers since a stream last showed a picture.
    int m_failureCount = 0;
    QString m_webinarId;
    OrvexApp *m_app = nullptr;
    int m_currentIndex = -1;
    int m_qmlRetryCount = 0;
    bool m_qmlReady = false;
    bool m_traceMode = false;
    QPointer<VideoElement> m_videoElement;
    // The pipeline last handed to the video element (owned by the helper).
    GstElement *m_videoPipeline = nullptr;
    quint64 m_pipelineId = 0;
    quint64 m_lastPipelineId = 0;
    // When each endpoint (by index) last started, on m_clock; pacing for endpoints that fail at once.
    QElapsedTimer m_clock;
    QHash<int, qint64> m_startedAtMs;
    QTimer m_restartTimer;
    QString m_statusText;
    // A failure's text is on the status line: the next start keeps it until a picture shows.
    bool m_keepFailureText = false;
    // The watch on the current helper's pipeline. Written on the GUI thread and read by
    // busCallback, both under m_busWatchMutex; only the watch's own bus is served.
    std::unique_ptr<BusWatch> m_busWatch;
    GMainContext *m_busWatchContext = nullptr;
    SilenceExplainer *m_silenceExplainer = nullptr;
    std::mutex m_busWatchMutex;
    // What the window last set (slider value 0..100, mute button); none until it sets it.
    std::optional<float> m_userVolume;
    std::optional<bool> m_userMuted;
};
