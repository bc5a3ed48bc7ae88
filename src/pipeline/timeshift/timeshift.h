#pragma once

#include "logging/usertext.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/timeshift/timeshiftplayback.h"
#include "pipeline/timeshift/timeshiftposition.h"
#include "pipeline/timeshift/timeshiftstore.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class PipelineHelper;

// Pause and rewind of the live stream. The live pipeline's transport stream is recorded into the
// store all the time it plays; where the attendee pauses, the live pipeline's picture stands and
// its sound is silent (PipelineHelper::setPaused) while it goes on receiving, and playing on
// from there, or a step back, plays the store (TimeShiftPlayback) in the window instead. LIVE
// drops the playback and lets the live pipeline through again at once. A stream without a
// transport stream (fec) or a store of 0 minutes records nothing: pausing holds the live picture
// and playing on is live. A unicast stream in the window's media player is not paused. GUI thread.
class TimeShift : public QObject {
    Q_OBJECT
public:
    explicit TimeShift(QObject *parent = nullptr);

    // How many minutes the store keeps from now on; 0 keeps nothing.
    void setWindowMinutes(double minutes);
    // The live helper from now on, its pipeline built, or null while none plays: its stream is
    // recorded after a gap, and it starts held where the attendee is not live.
    void follow(PipelineHelper *live);
    // The live pipeline's picture and sound are held back (paused, or the store plays).
    bool holdsLive() const { return m_position.mode() != TimeShiftPosition::Mode::Live; }
    // The store's playback while the window shows it, else null.
    PipelineHelper *playback() const { return m_playback.get(); }
    // The audio track that plays, for the playback too.
    void setAudioTrack(int position);
    // The attendee paused (desktop media controls, the play/pause button).
    bool isPaused() const { return m_position.mode() == TimeShiftPosition::Mode::Paused; }
    const TimeShiftStore &store() const { return m_store; }
    // The status line while the disk is too full for the store.
    static UserText diskShortText();

public slots:
    void togglePause();
    void setPaused(bool paused);
    // seconds later (positive) or earlier.
    void step(int seconds);
    void goLive();

signals:
    // The window's picture comes from the store's playback from now on, or from the live
    // pipeline again (playback() null).
    void pictureSourceChanged();
    // The playback's pipeline goes: nothing may reach it any more.
    void pictureSourceEnding(GstElement *pipeline);
    // Where the attendee is: live, paused, and how far behind ("Behind live 02:15"; empty live).
    void stateChanged(bool live, bool paused, const UserText &behind);
    // The disk is too full for the store to keep the stream, or no longer.
    void diskShortChanged(bool diskShort);

private:
    // Carries out the position: the live pipeline held or let through, the playback paused,
    // started (again where restart) or dropped.
    void apply(bool restart);
    void startPlayback();
    void stopPlayback();
    void announce();
    qint64 reachMs() const;

    TimeShiftStore m_store;
    TimeShiftPosition m_position;
    QPointer<PipelineHelper> m_live;
    PadProbe m_recording;
    std::unique_ptr<TimeShiftPlayback> m_playback;
    int m_audioTrack = -1;
    double m_windowMinutes = 30;
    // While not live: the distance behind, told once a second.
    QTimer m_clockTick;
};
