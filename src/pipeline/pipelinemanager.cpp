/*
 * Runs the one stream that plays at a time: it builds the helper for the current endpoint, hands
 * its pipeline to the window's video element and moves on when it fails. Failures and first
 * pictures arrive as signals carrying the pipeline's id, go to m_policy, and come back as a
 * decision that apply() carries out. startPipeline() and stopPipeline() are the two ends of a
 * stream's life, and restart() joins them. A unicast endpoint takes the same road but has no
 * helper. Mute and volume outlive the helpers and are applied again to each new one.
 */
#include "pipeline/pipelinemanager.h"

#include "config/streampaths.h"
#include "logging/volumescale.h"
#include "pipeline/gst/gstenvironment.h"
#include "pipeline/media/helperfactory.h"
#include "pipeline/pipelinehost.h"
#include "pipeline/pipelineview.h"
#include "pipeline/policy/statustexts.h"
#include "pipeline/media/testpatternhelper.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
// With the delay below, about 20 s of trying before the window is left without a pipeline.
constexpr int qmlRetryLimit = 20;
constexpr int qmlRetryDelayMs = 1000;
} // namespace

PipelineManager::PipelineManager(PipelineHost *app, JsonLogger *jsonLogger, const QList<Endpoint> &endpoints)
    : m_jsonLogger(jsonLogger),
      m_policy(endpoints),
      m_app(app),
      m_busWatch([this](quint64 pipelineId, FailureKind kind, const QString &reason) {
          emit failover(pipelineId, kind, reason);
      }),
      m_httpRefusals([this](const QString &reason) {
          // Queued, with its own copy of the reason, so unicastRefused runs from this object's
          // event loop and not inside the callback.
          QMetaObject::invokeMethod(this, [this, reason] { unicastRefused(reason); }, Qt::QueuedConnection);
      })
{
    // A queued signal stores copies of its arguments, which needs the type registered.
    qRegisterMetaType<FailureKind>();
    // Failures are posted from the GLib and streaming threads; the failover step runs here.
    connect(this, &PipelineManager::failover, this, &PipelineManager::failoverFrom, Qt::QueuedConnection);
    connect(this, &PipelineManager::pictureShown, this, &PipelineManager::pictureShownBy, Qt::QueuedConnection);
    m_restartTimer.setSingleShot(true);
    connect(&m_restartTimer, &QTimer::timeout, this, &PipelineManager::restart);
    connect(&m_listener, &MulticastListener::heard, this, [this] { apply(m_policy.multicastHeard()); });
    connect(&m_captionChoice, &CaptionChoice::captionsChanged, this, &PipelineManager::captionsChanged);
    connect(&m_audioLanguage, &AudioLanguage::tracksChanged, this,
            [this](const QStringList &, int current) { m_timeShift.setAudioTrack(current); });
    connect(&m_timeShift, &TimeShift::pictureSourceChanged, this, [this] {
        // Before the window exists there is nothing to hand over to; qmlObjectCreated does it
        // later.
        if (m_qmlReady && m_videoElement && m_helper)
            handPipelineToVideoElement();
    });
    connect(&m_timeShift, &TimeShift::pictureSourceEnding, this, [this](GstElement *pipeline) {
        if (m_videoElement)
            m_videoElement->forgetPipeline(pipeline);
    });
    connect(&m_timeShift, &TimeShift::diskShortChanged, this, [this](bool diskShort) {
        // The end of the shortage clears the line only while it still shows this notice, so
        // another message stays.
        if (diskShort || m_statusText == TimeShift::diskShortText().english())
            setStatus(diskShort ? TimeShift::diskShortText() : UserText());
    });
    // The policy is given times from this clock, so it has to run before the first start or
    // failure.
    m_clock.start();
    // Comes before gst_init, which reads GStreamer's environment variables.
    if (!gstEnvironmentSetupDisabled())
        GstEnvironment(QCoreApplication::applicationDirPath()).setupGstEnvironment();
    gst_init(nullptr, nullptr);
    installBoundedHttpSource();
}

// Only once no GLib loop serves this manager's watch any more; main never deletes the manager.
PipelineManager::~PipelineManager()
{
    qDebug() << "Destroying the pipeline within the destructor";
    stopPipeline();
}

void PipelineManager::addHostPortSettings(QString host, int port, double timeoutSeconds, QString protocol, QString url)
{
    qDebug() << "PipelineManager::addHostPortSettings " << host << " : " << port << " " << timeoutSeconds;
    QString why;
    const std::optional<Endpoint> endpoint = readEndpoint({host, port, timeoutSeconds, protocol, url}, &why);
    if (!endpoint) {
        qWarning() << "Refusing stream endpoint" << protocol << host << port << "-" << why;
        return;
    }
    // Three outcomes: a negative index means the list is full, added means a new entry, and an
    // index without added passes silently.
    bool added = false;
    const int index = m_policy.addEndpoint(*endpoint, &added);
    if (index < 0)
        qWarning() << "Refusing stream endpoint" << protocol << host << port << "- the list holds at most"
                   << EndpointList::maximumEndpoints;
    else if (added)
        qDebug() << "Stream endpoint" << index + 1 << "added:" << protocol << endpointAddress(endpoints().at(index));
}

void PipelineManager::selectEndpoint(QString host, int port, QString protocol, QString url)
{
    const std::optional<Endpoint> endpoint = readEndpoint({host, port, 0.0, protocol, url});
    const int index = endpoint ? m_policy.endpoints().indexOf(*endpoint) : -1;
    // An endpoint that cannot be read or is not in the list changes nothing. No stream is started
    // or stopped here.
    if (index < 0)
        return;
    if (index != m_policy.currentIndex())
        qDebug() << "The new launch names" << endpointAddress(endpoints().at(index)) << "first: it becomes the current endpoint";
    m_policy.setCurrentIndex(index);
}

void PipelineManager::webinarID(QString wid)
{
    m_webinarId = wid;
    m_audioLanguage.setEvent(wid);
    m_captionChoice.setEvent(wid);
}

void PipelineManager::setTestPattern(QString pattern)
{
    // The text is ignored. The test pattern plays only when the current index gives no endpoint
    // that a pipeline can play.
    Q_UNUSED(pattern)
    m_useTestPattern = true;
}

void PipelineManager::enterTraceMode()
{
    // Set before stopping, so that any later startPipeline() returns early.
    m_traceMode = true;
    stopPipeline();
}

bool PipelineManager::hasUlpFecParametersAt(int index)
{
    qDebug() << "Checking for ulp fec parameters at: " << index << ", size " << endpoints().size();
    bool usable = false;
    // The answer rests only on the list holding this index; the endpoint's kind plays no part.
    if (m_policy.endpoints().contains(index)) {
        qDebug() << "Got values: " << endpointAddress(endpoints().at(index));
        usable = true; // the list holds only endpoints that readEndpoint accepted
    }
    qDebug() << "Has ulp fec at:" << usable;
    return usable;
}

// Builds and wires the helper for the current endpoint, or returns null when there is neither an
// endpoint to play nor a test pattern. The caller owns the result. A helper is returned even when
// its pipeline could not be built, so callers must check pipeline() as well.
PipelineHelper *PipelineManager::createPipelineHelper()
{
    const int index = m_policy.currentIndex();
    std::unique_ptr<PipelineHelper> helper;
    // A unicast endpoint plays in the window's media player (startUnicast), never in a pipeline.
    if (hasUlpFecParametersAt(index) && !isUnicastEndpoint(endpoints().at(index))) {
        helper = makeStreamHelper(endpoints().at(index), m_jsonLogger, m_webinarId);
        helper->setEndpointPlace(endpoints().at(index), index + 1, endpoints().size());
        helper->setLatency(LatencyChoice(LatencyChoice::windowOf(endpoints().at(index)), m_app ? m_app->fixedLatencyMs() : 0));
        // The standby's packets fit only the stream they came from. For another endpoint it stays
        // here, and follow() in startPipeline() keeps or replaces it.
        if (m_standby && isSameStream(m_standby->endpoint(), endpoints().at(index)))
            helper->startWith(std::move(m_standby));
    } else if (m_useTestPattern) {
        helper = std::make_unique<TestPatternHelper>();
    } else {
        qDebug() << "No pipeline can be started";
        return nullptr;
    }

    // Begun before the build is known to have worked: the failure emitted below needs a current
    // id, or failoverFrom would drop it.
    const quint64 pipelineId = m_policy.beginPipeline();
    GstElement *pipeline = helper->pipeline();
    if (pipeline) {
        qDebug() << "PipelineManager::createPipelineHelper(): Setting bus listener...";
        m_busWatch.watch(pipeline, pipelineId);
        // The id is captured by value, so a late report still names the pipeline it came from.
        m_firstPicture = FirstPictureProbe(pipeline, [this, pipelineId] { emit pictureShown(pipelineId); });
    } else {
        // Counts as a failure of the endpoint, like one the pipeline reports itself.
        qWarning() << "The pipeline of stream" << pipelineId << "cannot be built";
        // Delivered through the event loop, so the caller has stored the helper and marked the
        // start before the failover runs.
        emit failover(pipelineId, FailureKind::FailedStart, QStringLiteral("its pipeline cannot be built"));
    }
    qDebug() << "Wiring update and onStatistics together";
    if (m_app)
        connect(helper.get(), &PipelineHelper::statistics, this,
                [app = m_app](const StreamStatistics &figures) { app->onStatistics(figures); });
    m_captionChoice.follow(helper.get());
    m_audioLanguage.follow(helper.get());
    m_timeShift.follow(helper.get());
    connect(helper.get(), &PipelineHelper::strangersIgnored, this, &PipelineManager::showStrangers);
    qDebug() << "Done with pump-priming onStatistics";
    // Ownership passes to the caller, which puts it into m_helper.
    return helper.release();
}

void PipelineManager::startPipeline()
{
    qDebug() << "PipelineManager:startPipeline() - starting...";
    if (m_traceMode) {
        qDebug() << "Packet trace mode: no pipeline is built";
        return;
    }
    const Endpoint *current = m_policy.currentEndpoint();
    // A second call while a stream plays does nothing, which lets qmlObjectCreated call this
    // freely.
    const bool playing = m_helper || m_policy.playsUnicast();
    if (!playing && current && isUnicastEndpoint(*current)) {
        startUnicast(*current);
    } else if (!playing) {
        qDebug() << "PipelineManager::startPipeline() - create pipeline...";
        m_helper.reset(createPipelineHelper());
        if (!m_helper) {
            setStatus(noStreamText());
        } else {
            // Before play(), so that a muted user hears nothing of the new stream's start.
            applyUserLevels(*m_helper);
            markStarted();
            // Receives and decodes from now on; the window shows the picture once it can.
            if (m_helper->pipeline() && !m_helper->play())
                onPlayingFailed(m_helper->pipeline());
            // Last, because createPipelineHelper may still need the old standby for the endpoint
            // now starting. With A playing in the list A, B, C, this joins B.
            StandbyReceiver::follow(m_standby, m_app && m_app->standby(), endpoints(), m_policy.currentIndex());
        }
    }
    qDebug() << "PipelineManager::startPipeline() - finished.";
}

void PipelineManager::markStarted()
{
    if (const std::optional<UserText> status = m_policy.started(m_clock.elapsed()))
        setStatus(*status);
}

void PipelineManager::showStrangers(int path, bool ignoring)
{
    const Endpoint *endpoint = m_policy.currentEndpoint();
    if (!endpoint)
        return;
    // Built in both cases: when the ignoring ends, it tells whether the status line still shows
    // this very notice. Paths count from 0 here and from 1 in the text.
    const UserText text = strangersText(*endpoint, path + 1);
    // Says so over the picture; never in place of what the failover road says.
    if (ignoring && m_statusText.isEmpty())
        setStatus(text);
    else if (!ignoring && m_statusText == text.english())
        setStatus(UserText());
}

void PipelineManager::stopPipeline()
{
    // A unicast stream plays outside any helper, so it ends with a signal and none of the teardown
    // below.
    if (m_policy.playsUnicast()) {
        qDebug() << "PipelineManager::stopPipeline(): stop the unicast stream";
        m_listener.stop();
        m_policy.stopped();
        emit unicastChanged(QString());
        return;
    }
    if (!m_helper) {
        qDebug() << "PipelineManager::stopPipeline() - nothing to stop";
        return;
    }
    qDebug() << "PipelineManager::stopPipeline(): delete current helper";
    // The order matters. The bus watch, the picture probe, the video element and the time shift
    // all refer to the helper's pipeline, so they let go before m_helper.reset() destroys it.
    m_busWatch.clear();
    m_firstPicture = FirstPictureProbe();
    m_policy.stopped();
    if (m_videoElement)
        m_videoElement->forgetPipeline(m_videoPipeline);
    m_videoPipeline = nullptr;
    m_timeShift.follow(nullptr);
    m_helper.reset();
    m_audioLanguage.follow(nullptr);
    m_captionChoice.follow(nullptr);
    qDebug() << "PipelineManager::stopPipeline(): done";
}

void PipelineManager::handPipelineToVideoElement()
{
    // Time-shifted playback takes the picture when there is one, else the live helper. Callers
    // make sure that m_videoElement and m_helper are set.
    PipelineHelper *shown = m_timeShift.playback() ? m_timeShift.playback() : m_helper.get();
    // The live helper got the user's levels in startPipeline(); a playback helper has to be given
    // them here.
    if (shown != m_helper.get())
        applyUserLevels(*shown);
    // Remembered so that stopPipeline() can name the pipeline to forget, which may not be the live
    // one.
    m_videoPipeline = shown->pipeline();
    m_videoElement->setPipeline(m_videoPipeline, shown->videoSink());
}

// The pipeline, or the video element's sink part of it, could not be set playing. GUI thread.
void PipelineManager::onPlayingFailed(GstElement *pipeline)
{
    // Reports about a pipeline already replaced, or about the playback's, do not fail the live
    // stream.
    if (!m_helper || pipeline != m_helper->pipeline())
        return;
    // GStreamer may say nothing of its own here (a host that does not resolve posts no error).
    qCritical() << "ERROR: stream" << pipelineId() << "cannot be set playing";
    emit failover(pipelineId(), FailureKind::FailedStart, QStringLiteral("the stream cannot be started"));
}

void PipelineManager::restartPipeline()
{
    // Tells the policy that this restart was asked for; restarts from the timer or a failover skip
    // this step.
    m_policy.restartRequested();
    restart();
}

void PipelineManager::restart()
{
    // A delayed restart may still be pending and would tear down the stream started here.
    m_restartTimer.stop();
    qDebug() << "PipelineManager::restartPipeline() - stop pipeline...";
    stopPipeline();
    qDebug() << "PipelineManager::restartPipeline() - start pipeline...";
    startPipeline();
    // A window created later fetches the pipeline itself in qmlObjectCreated.
    if (m_qmlReady) {
        qDebug() << "QML is ready, attempting to setup pipeline inside QML";
        if (m_videoElement && m_helper)
            handPipelineToVideoElement();
        else if (!m_policy.playsUnicast())
            qDebug() << "Error: video element is NULL or helper is NULL" << m_videoElement.data() << " "
                     << m_helper.get();
    } else {
        qDebug() << "QML is not ready, waiting on pipeline setup";
    }
    qDebug() << "PipelineManager::restartPipeline() - finished.";
}

void PipelineManager::failoverFrom(quint64 pipelineId, FailureKind kind, QString errorReason)
{
    // One stream can report several failures before the first is handled. If that one brings up a
    // new stream, the rest still carry the old id and end here.
    if (!m_policy.isCurrent(pipelineId)) {
        qDebug() << "Dropping a failover request of stream" << pipelineId << ": it is no longer current";
        return;
    }
    failOver({kind, errorReason});
}

void PipelineManager::nextPipeline()
{
    // Handled like a timeout of whichever stream is current, so there is no id to compare.
    failOver({FailureKind::Timeout, QString()});
}

void PipelineManager::failOver(const Failure &failure)
{
    // 0 means no limit, which also holds while there is no application object.
    int maximum = 0;
    if (m_app)
        maximum = m_app->maximumFailureCount();
    else
        qDebug() << "m_app is not yet set, cannot retrieve max count";
    apply(m_policy.failed(failure, m_clock.elapsed(), maximum));
}

void PipelineManager::apply(const FailoverDecision &decision)
{
    // Set before the action, since a restart can set a newer status that has to stay.
    if (decision.status)
        setStatus(*decision.status);
    switch (decision.action) {
    case FailoverDecision::Action::Ignore:
    case FailoverDecision::Action::KeepPlaying:
        return;
    case FailoverDecision::Action::GiveUp:
        // Only announces it: the current stream is not stopped here.
        emit onFailed();
        return;
    case FailoverDecision::Action::RestartNow:
        restart();
        return;
    case FailoverDecision::Action::RestartLater:
        qDebug() << "The next stream started less than its timeout ago: starting it in" << decision.delayMs << "ms";
        // Stops at once, so nothing plays during the delay. When the timer fires, restart() finds
        // nothing left to stop.
        stopPipeline();
        m_restartTimer.start(int(decision.delayMs));
        return;
    }
}

void PipelineManager::pictureShownBy(quint64 pipelineId)
{
    // The id goes along so that the policy can tell a late picture of an earlier stream from the
    // current one's.
    apply(m_policy.pictureShown(pipelineId));
}

void PipelineManager::setStatus(const UserText &text)
{
    const QString english = text.english();
    // The English text stands for the status, so a repeated one sends no second signal. A default
    // UserText clears the line.
    if (english == m_statusText)
        return;
    m_statusText = english;
    qDebug() << "Status line:" << english;
    emit statusChanged(english, text.shown());
}

// Connects a newly created window to the stream, starting one if none plays. It also calls itself
// again through a timer while no helper exists, so each step has to bear being repeated.
void PipelineManager::qmlObjectCreated(QObject *obj, QUrl objUrl)
{
    m_qmlReady = true;
    qDebug() << "PipelineManager::qmlObjectCreated: " << objUrl << "/" << obj;
    m_videoElement = obj ? obj->findChild<PipelineView *>(QStringLiteral("videoel")) : nullptr;
    qDebug() << "Video element pointer is: " << m_videoElement.data();
    if (!m_videoElement) {
        qCritical() << "PipelineManager::qmlObjectCreated: cannot find videoElement";
        return;
    }
    // Unique, or every retry would add a connection and one failure would be reported several
    // times.
    connect(m_videoElement, &PipelineView::playingFailed, this, &PipelineManager::onPlayingFailed,
            Qt::UniqueConnection);

    qDebug() << "Call startPipeline()";
    startPipeline();
    qDebug() << "Call startPipeline() - finished.";
    // Qt cannot detect duplicate connections to a lambda, so the stored connection is the guard
    // against a second one.
    if (m_app && !m_failurePageConnection)
        m_failurePageConnection = connect(this, &PipelineManager::onFailed, this, [app = m_app] { app->openUserActionUrl(); });

    if (m_helper) {
        qDebug() << "Set pipeline in VideoElement";
        handPipelineToVideoElement();
        return;
    }
    // obj is not null here, because the video element was found among its children.
    const bool usingNativePlayer = obj->property("usingNativePlayer").toBool();
    qDebug() << "Using native player:" << usingNativePlayer;
    // No retry when the picture comes from another player, or once the 20 attempts are used up.
    if (usingNativePlayer || m_policy.playsUnicast() || m_qmlRetryCount >= qmlRetryLimit)
        return;
    qDebug() << "Pipeline is not ready, retrying in one second";
    // The window may close during the wait. The QPointer is then null, and the next call stops at
    // the missing video element.
    QTimer::singleShot(qmlRetryDelayMs, this, [this, window = QPointer<QObject>(obj), objUrl] {
        ++m_qmlRetryCount;
        qmlObjectCreated(window, objUrl);
    });
}

void PipelineManager::mute()
{
    // Remembered even without a helper, so that a stream started later begins muted.
    m_userMuted = true;
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(true);
    // Playback has a helper of its own, which would otherwise go on sounding.
    if (m_timeShift.playback())
        m_timeShift.playback()->setMute(true);
}

void PipelineManager::unmute()
{
    m_userMuted = false;
    if (!m_helper)
        return;
    qDebug() << "Got toggleMute inside PipelineManager";
    m_helper->setMute(false);
    if (m_timeShift.playback())
        m_timeShift.playback()->setMute(false);
}

void PipelineManager::setVolume(float level, QString msg)
{
    m_userVolume = level;
    // Sent even when nothing plays, so listeners follow the user's setting and not the pipeline's.
    emit volumeChanged(level);
    if (!m_helper)
        return;
    qDebug() << "Setting volume inside PipelineManager " << level << "(" << msg << ")";
    // The helper takes a gain, not the user's level, so the level is converted here and in
    // applyUserLevels alike.
    m_helper->setVolume(VolumeScale::gain(level));
    if (m_timeShift.playback())
        m_timeShift.playback()->setVolume(VolumeScale::gain(level));
}

void PipelineManager::applyUserLevels(PipelineHelper &helper) const
{
    // Unset until the user first chooses; until then the helper keeps the levels it was built
    // with.
    if (m_userMuted)
        helper.setMute(*m_userMuted);
    if (m_userVolume)
        helper.setVolume(VolumeScale::gain(*m_userVolume));
}
