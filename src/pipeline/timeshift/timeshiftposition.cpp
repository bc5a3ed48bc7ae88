/*
 * Keeps the attendee's place as one distance behind live and the time it was taken at. A pause
 * stores the present distance; resume, step and playBehind work out a new one and hand it to
 * behindFrom(), which caps it at the store's reach before choosing live or behind. No clock is
 * read here: callers pass nowMs, on one clock throughout.
 */
#include "pipeline/timeshift/timeshiftposition.h"

#include <algorithm>

qint64 TimeShiftPosition::behindMs(qint64 nowMs) const
{
    switch (m_mode) {
    case Mode::Live:
        return 0;
    case Mode::Paused:
        // Paused at 10000 when 3000 behind, the distance at 15000 is 8000.
        return m_behindMs + std::max<qint64>(0, nowMs - m_sinceMs);
    case Mode::Behind:
        return m_behindMs;
    }
    return 0;
}

void TimeShiftPosition::pause(qint64 nowMs)
{
    if (m_mode == Mode::Paused)
        return;
    // goLive() leaves an old distance in m_behindMs; behindMs() gives 0 while live, so a pause
    // from live starts at 0.
    m_behindMs = behindMs(nowMs);
    m_sinceMs = nowMs;
    m_mode = Mode::Paused;
}

void TimeShiftPosition::resume(qint64 nowMs, qint64 reachMs)
{
    if (m_mode == Mode::Paused)
        behindFrom(nowMs, behindMs(nowMs), reachMs);
}

void TimeShiftPosition::togglePause(qint64 nowMs, qint64 reachMs)
{
    if (m_mode == Mode::Paused)
        resume(nowMs, reachMs);
    else
        pause(nowMs);
}

void TimeShiftPosition::step(qint64 nowMs, qint64 stepMs, qint64 reachMs)
{
    behindFrom(nowMs, behindMs(nowMs) - stepMs, reachMs);
}

void TimeShiftPosition::playBehind(qint64 nowMs, qint64 behindMs, qint64 reachMs)
{
    behindFrom(nowMs, behindMs, reachMs);
}

void TimeShiftPosition::behindFrom(qint64 nowMs, qint64 behindMs, qint64 reachMs)
{
    m_behindMs = std::min(behindMs, reachMs);
    m_sinceMs = nowMs;
    m_mode = m_behindMs < liveMarginMs ? Mode::Live : Mode::Behind;
    if (m_mode == Mode::Live)
        m_behindMs = 0;
}

QString behindLiveClock(qint64 behindMs)
{
    const qint64 seconds = std::max<qint64>(0, behindMs) / 1000;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return minutesAndSeconds;
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds);
}
