#pragma once

#include <QString>
#include <QtGlobal>

// Where the attendee watches, as a distance behind live, on a clock the caller gives
// (milliseconds). Live first: only the attendee's own pause or step leaves live, and a step that
// comes within liveMarginMs of live is live again. reachMs is how far back the store reaches at
// the moment asked (0 without a store): a distance behind is never more. Paused, the distance
// grows with the clock; playing from the store, it stays.
class TimeShiftPosition {
public:
    enum class Mode { Live, Paused, Behind };
    static constexpr qint64 liveMarginMs = 1000;

    Mode mode() const { return m_mode; }
    // 0 while live.
    qint64 behindMs(qint64 nowMs) const;

    // The picture stands from nowMs (live or behind).
    void pause(qint64 nowMs);
    // Plays on from where the pause left it, from the store: as far back as it reaches, or live
    // where it reaches less than the margin.
    void resume(qint64 nowMs, qint64 reachMs);
    // Pause or resume, whichever is not the mode now.
    void togglePause(qint64 nowMs, qint64 reachMs);
    // Plays from stepMs later (positive) or earlier (negative) than where the attendee is now.
    void step(qint64 nowMs, qint64 stepMs, qint64 reachMs);
    void goLive() { m_mode = Mode::Live; }
    // Playing from the store goes on at behindMs (after a gap the store skips, for instance).
    void playBehind(qint64 nowMs, qint64 behindMs, qint64 reachMs);

private:
    void behindFrom(qint64 nowMs, qint64 behindMs, qint64 reachMs);

    Mode m_mode = Mode::Live;
    qint64 m_behindMs = 0; // Behind: the distance; Paused: the distance at m_sinceMs
    qint64 m_sinceMs = 0;
};

// A distance behind live as the window shows it: "02:15", "1:02:15" from an hour on.
QString behindLiveClock(qint64 behindMs);
