#pragma once

// GUI thread, except the bus watch (GLib main-loop thread) and the first-picture probe (a
// streaming thread), which only post facts, tagged with the pipeline's identity, to the GUI thread.

#include "config/hostportsettings.h"
#include "pipeline/network/boundedhttpsource.h"
#include "pipeline/choices/audiolanguage.h"
#include "pipeline/choices/captionchoice.h"
#include "pipeline/buswatch.h"
#include "pipeline/policy/failoverpolicy.h"
#include "pipeline/timeshift/timeshift.h"
#include "pipeline/video/firstpictureprobe.h"
#include "pipeline/network/multicastlistener.h"
#include "pipeline/network/standby.h"
#include "logging/usertext.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <gst/gst.h>
#include <memory>
#include <optional>

class JsonLogger;
class PipelineHelper;
class PipelineHost;
class PipelineView;

// Owns the one helper that plays at any time and wires the pieces around it: the failover policy
// decides (which endpoint, when to restart, when to give up, when to fall back to unicast and
// return, the status line), the helper factory builds, the bus watch and the first-picture probe
// report, the window's video element shows. A unicast endpoint plays in the window's media player
// instead (unicastChanged), whose picture and failure come back as unicastPlaying and
// unicastFailed, while the multicast listener listens for multicast to return.
// The manager keeps the slots and signals the application object and the window use, applies
// mute and volume, and hands each pipeline to the video element. Never deleted by main.
class PipelineManager : public QObject {
    Q_OBJECT
public:
    // app, when given, outlives every helper of the manager.
    PipelineManager(PipelineHost *app, JsonLogger *jsonLogger, const QList<Endpoint> &endpoints);
    ~PipelineManager() override;

    // The test pattern plays from now on where no endpoint can; which pattern plays is the test
    // pattern helper's own.
    void setTestPattern(QString pattern);
    // The GLib context whose thread dispatches the bus watches; GLib's global default when none is set.
    void setBusWatchContext(GMainContext *context) { m_busWatch.setContext(context); }
    // Asked why an endpoint stayed silent; none: the status line says only that it did.
    void setSilenceExplainer(SilenceExplainer *explainer) { m_policy.setSilenceExplainer(explainer); }
    // Packet-trace mode: from now on no pipeline is built, whatever is announced or requested.
    void enterTraceMode();
    void startPipeline();
    void stopPipeline();
    PipelineHelper *createPipelineHelper();
    bool hasUlpFecParametersAt(int index);

signals:
    // A pipeline failed; emitted on any thread, handled queued on the manager's thread. errorReason
    // is what a person can read of it, empty for a timeout.
    void failover(quint64 pipelineId, FailureKind kind, QString errorReason);
    void onFailed();
    // A pipeline's first buffer reached its video sink; emitted on a streaming thread, handled
    // queued on the manager's thread.
    void pictureShown(quint64 pipelineId);
    // The text of the window's status line; empty hides it.
    // text in English, shownText in the user's language.
    void statusChanged(QString text, QString shownText);
    // Whether the current stream carries closed captions, and the caption it shows now.
    void captionsChanged(bool present, QString text);
    // The window's media player plays url from now on; empty: it stops, and the window shows the
    // pipelines' picture again.
    void unicastChanged(QString url);
    // The window's volume slider moved to level (0 to 100).
    void volumeChanged(float level);

public slots:
    void restartPipeline();
    // The failover step for the current pipeline, as after a source timeout.
    void nextPipeline();
    // url: a unicast endpoint's whole URL, empty for the other kinds.
    void addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol, QString url = QString());
    void webinarID(QString wid);
    void qmlObjectCreated(QObject *obj, QUrl objUrl);
    void mute();
    void unmute();
    void setVolume(float level, QString msg);
    // The desktop's media controls pause the stream and play it again, from the time-shift store
    // where it keeps the stream.
    void setPaused(bool paused) { m_timeShift.setPaused(paused); }
    // A new launch names this endpoint first: it becomes the current one for the next restart.
    void selectEndpoint(QString host, int port, QString protocol, QString url = QString());
    // The window's media player shows the unicast stream's picture, or cannot play it (reason in
    // its words). Ignored unless a unicast endpoint plays.
    void unicastPlaying();
    void unicastFailed(QString reason);

public:
    // Read by tests and by main (m_useTestPattern is set from the configuration before the window loads).
    bool m_useTestPattern = false;
    const QList<Endpoint> &endpoints() const { return m_policy.endpoints().entries(); }
    int currentIndex() const { return m_policy.currentIndex(); }
    int failureCount() const { return m_policy.failureCount(); }
    PipelineHelper *helper() const { return m_helper.get(); }
    // Whether a unicast endpoint plays in the window's media player.
    bool playsUnicast() const { return m_policy.playsUnicast(); }
    const MulticastListener &multicastListener() const { return m_listener; }
    // The identity of the current pipeline; 0 while there is none.
    quint64 pipelineId() const { return m_policy.pipelineId(); }
    QString statusText() const { return m_statusText; }
    // Which audio track of the current stream plays; the window's picks reach it.
    AudioLanguage *audioLanguage() { return &m_audioLanguage; }
    // Which caption track of the current stream shows; the window's picks reach it.
    CaptionChoice *captionChoice() { return &m_captionChoice; }
    // Pause and rewind; the window's keys and buttons reach it.
    TimeShift *timeShift() { return &m_timeShift; }

private slots:
    void failoverFrom(quint64 pipelineId, FailureKind kind, QString errorReason);
    void pictureShownBy(quint64 pipelineId);

private:
    void handPipelineToVideoElement();
    // Has the window's media player play the unicast endpoint and listens for multicast meanwhile.
    void startUnicast(const Endpoint &endpoint);
    // The current pipeline (or unicast stream) exists from now on: the policy's status line.
    void markStarted();
    void onPlayingFailed(GstElement *pipeline);
    // The status line while another sender's packets are ignored on a path of the current stream.
    void showStrangers(int path, bool ignoring);
    // The bounded HTTP source refused what a server sent (the reason in English).
    void unicastRefused(const QString &reason);
    // Stops the current pipeline and starts one for the current endpoint; the text of a failure
    // stays on the status line until a picture shows.
    void restart();
    void failOver(const Failure &failure);
    // Carries out what the policy decided.
    void apply(const FailoverDecision &decision);
    void setStatus(const UserText &text);
    // Gives a new helper (live or the time-shift playback) the mute and volume that the window
    // last set, before its pipeline plays.
    void applyUserLevels(PipelineHelper &helper) const;

    std::unique_ptr<PipelineHelper> m_helper;
    // standby=on: the endpoint after the current one, joined in advance.
    std::unique_ptr<StandbyReceiver> m_standby;
    JsonLogger *m_jsonLogger = nullptr;
    FailoverPolicy m_policy;
    QString m_webinarId;
    PipelineHost *m_app = nullptr;
    QMetaObject::Connection m_failurePageConnection;
    int m_qmlRetryCount = 0;
    bool m_qmlReady = false;
    bool m_traceMode = false;
    QPointer<PipelineView> m_videoElement;
    // The pipeline last handed to the video element (owned by the helper).
    GstElement *m_videoPipeline = nullptr;
    // The time the policy reads.
    QElapsedTimer m_clock;
    QTimer m_restartTimer;
    QString m_statusText;
    // The watch on the current helper's pipeline; its failures come back as failover().
    BusWatch m_busWatch;
    // Posts pictureShown for the current pipeline.
    FirstPictureProbe m_firstPicture;
    // Listens for multicast while a unicast endpoint plays.
    MulticastListener m_listener;
    // Refusals of the bounded HTTP source, posted here from its streaming threads.
    HttpRefusalReceiver m_httpRefusals;
    // What the window last set (slider value 0..100, mute button); none until it sets it.
    std::optional<float> m_userVolume;
    std::optional<bool> m_userMuted;
    AudioLanguage m_audioLanguage;
    CaptionChoice m_captionChoice;
    TimeShift m_timeShift;
};
