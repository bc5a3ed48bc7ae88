/*
 * Turns pause, step and live requests into a change of m_position and then has apply() bring the
 * live pipeline, the store's playback and the clock tick in line with it. follow() connects the
 * recording of the live pipeline to the store, and startPlayback() reads from that store once the
 * position lies behind live. Where a playback cannot start or fails, the position goes back to
 * live and apply() runs again. Listeners learn the result through announce(), which the tick also
 * calls while the stream is not live.
 */
#include "pipeline/timeshift/timeshift.h"

#include "pipeline/media/pipelinehelper.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
constexpr int clockTickMs = 1000;
} // namespace

TimeShift::TimeShift(QObject *parent) : QObject(parent), m_store(TimeShiftStore::defaultFolder())
{
    m_store.setLimits(timeShiftLimits(m_windowMinutes));
    m_store.setDiskShortReceiver([this](bool diskShort) {
        // The writing thread: told on the GUI thread.
        QMetaObject::invokeMethod(this, [this, diskShort] { emit diskShortChanged(diskShort); }, Qt::QueuedConnection);
    });
    connect(&m_clockTick, &QTimer::timeout, this, &TimeShift::announce);
    // The store's files go with the run.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            // The reader goes first, then the recording that writes, and the store closes when
            // neither uses it any more.
            stopPlayback();
            m_recording.reset();
            m_store.close();
        });
}

void TimeShift::setWindowMinutes(double minutes)
{
    if (minutes == m_windowMinutes)
        return;
    m_windowMinutes = minutes;
    qDebug() << "The time-shift store keeps" << minutes << "minutes of the stream";
    // Live before the limits change, so that no playback reads the store while its window becomes
    // another.
    goLive();
    m_store.setLimits(timeShiftLimits(minutes));
}

void TimeShift::follow(PipelineHelper *live)
{
    // The old recording ends before the gap is marked, so nothing of the former pipeline is
    // written after it.
    m_recording.reset();
    m_store.markGap();
    m_live = live;
    if (!live)
        return;
    if (GstElement *pipeline = live->pipeline())
        m_recording = recordTransportStream(pipeline, &m_store);
    // The new pipeline must not be seen or heard while the attendee is paused or watches the
    // store.
    live->setPaused(holdsLive());
}

void TimeShift::setAudioTrack(int position)
{
    // Kept without a playback too: startPlayback() hands it to the next one.
    m_audioTrack = position;
    if (m_playback)
        m_playback->selectAudioTrack(position);
}

qint64 TimeShift::reachMs() const
{
    return m_store.reachMs(timeShiftNowMs());
}

void TimeShift::togglePause()
{
    setPaused(!isPaused());
}

void TimeShift::setPaused(bool paused)
{
    // A stream that plays behind live is not paused, so asking it to play changes nothing here.
    if (paused == isPaused())
        return;
    if (paused && !m_live) {
        // The window's media player plays (a unicast stream), or nothing does.
        qDebug() << "No pipeline plays: the stream cannot be paused";
        // Nothing changed, but a control that already shows a pause is told the real state.
        announce();
        return;
    }
    qDebug() << (paused ? "The stream is paused" : "The stream plays again");
    if (paused)
        m_position.pause(timeShiftNowMs());
    else
        m_position.resume(timeShiftNowMs(), reachMs());
    // No restart: a playback that was paused goes on from where it stands.
    apply(false);
}

void TimeShift::step(int seconds)
{
    const TimeShiftPosition::Mode before = m_position.mode();
    m_position.step(timeShiftNowMs(), qint64(seconds) * 1000, reachMs());
    // Live before and after means that the step moved nothing, so there is nothing to carry out.
    if (before == TimeShiftPosition::Mode::Live && m_position.mode() == TimeShiftPosition::Mode::Live)
        return;
    qDebug() << "The stream plays" << seconds << "s from where it was";
    // A running playback reads on from its own place and cannot jump, so a new one is built at the
    // new position.
    apply(true);
}

void TimeShift::goLive()
{
    if (!holdsLive())
        return;
    qDebug() << "The stream plays live again";
    m_position.goLive();
    apply(false);
}

void TimeShift::apply(bool restart)
{
    switch (m_position.mode()) {
    case TimeShiftPosition::Mode::Live:
        stopPlayback();
        if (m_live)
            m_live->setPaused(false);
        m_clockTick.stop();
        break;
    case TimeShiftPosition::Mode::Paused:
        // With a playback the live pipeline is held already, so only the playback has to stop.
        if (m_playback)
            m_playback->setRunning(false);
        else if (m_live)
            m_live->setPaused(true);
        m_clockTick.start(clockTickMs);
        break;
    case TimeShiftPosition::Mode::Behind:
        // Held before the playback starts, so that the two are not seen or heard together.
        if (m_live)
            m_live->setPaused(true);
        if (m_playback && !restart)
            m_playback->setRunning(true);
        else
            startPlayback();
        // A playback that could not start went live, and said so.
        if (!holdsLive())
            return;
        m_clockTick.start(clockTickMs);
        break;
    }
    announce();
    qDebug() << "Time shift:" << (holdsLive() ? m_position.behindMs(timeShiftNowMs()) / 1000 : 0) << "s behind live"
             << (isPaused() ? "(paused)" : "");
}

void TimeShift::startPlayback()
{
    // The window goes from one playback to the next without the held live picture between them.
    if (m_playback) {
        // Told while the pipeline still exists, so that receivers can let go of it before reset()
        // destroys it.
        emit pictureSourceEnding(m_playback->pipeline());
        m_playback.reset();
    }
    const qint64 nowMs = timeShiftNowMs();
    // The playback shows its first picture its start delay from now: read that much later.
    const qint64 fromMs = nowMs - m_position.behindMs(nowMs) + TimeShiftPlayback::startDelayMs;
    const std::optional<TimeShiftReadPoint> point = m_store.locate(fromMs);
    if (!point) {
        qDebug() << "The time-shift store holds nothing from there: the stream plays live";
        m_position.goLive();
        // Nested in the apply() that called startPlayback(). The live case starts no playback, so
        // this ends here, and it has already announced the state when the outer call returns.
        apply(false);
        return;
    }
    m_playback = std::make_unique<TimeShiftPlayback>(&m_store, *point, m_audioTrack);
    connect(m_playback.get(), &TimeShiftPlayback::interrupted, this, [this](qint64 timeMs) {
        const qint64 nowMs = timeShiftNowMs();
        qDebug() << "The time-shift store has a gap: the stream plays on after it";
        // The inverse of the sum in startPlayback(), so that reading starts at timeMs itself. Were
        // the delay 500 ms, with nowMs 100000 and timeMs 70000 the distance is 30500, and from it
        // startPlayback() gets 100000 - 30500 + 500 = 70000 at the same clock reading.
        m_position.playBehind(nowMs, nowMs - timeMs + TimeShiftPlayback::startDelayMs, reachMs());
        apply(true);
    }, Qt::QueuedConnection);
    // Queued: the playback goes only after its own signal.
    connect(m_playback.get(), &TimeShiftPlayback::failed, this, [this](const QString &reason) {
        qWarning() << "The time-shift playback failed:" << reason << "- the stream plays live";
        goLive();
    }, Qt::QueuedConnection);
    if (!m_playback->play()) {
        qWarning() << "The time-shift playback cannot start: the stream plays live";
        m_playback.reset();
        m_position.goLive();
        apply(false);
        return;
    }
    qDebug() << "Playing the time-shift store from" << (nowMs - fromMs) / 1000.0 << "s ago";
    emit pictureSourceChanged();
}

void TimeShift::stopPlayback()
{
    if (!m_playback)
        return;
    // The first signal needs the pipeline alive; the second comes after reset(), when playback()
    // is null and so names the live pipeline as the source.
    emit pictureSourceEnding(m_playback->pipeline());
    m_playback.reset();
    emit pictureSourceChanged();
}

void TimeShift::announce()
{
    // Computed anew at each call, because the distance grows with the clock while the stream is
    // paused.
    const qint64 behindMs = m_position.behindMs(timeShiftNowMs());
    const UserText behind = holdsLive() ? UserText(QT_TRANSLATE_NOOP("Status", "Behind live %1")).arg(behindLiveClock(behindMs))
                                        : UserText();
    emit stateChanged(!holdsLive(), isPaused(), behind);
}

UserText TimeShift::diskShortText()
{
    return UserText(QT_TRANSLATE_NOOP("Status", "The disk is nearly full: the stream is not kept for rewinding"));
}
