#pragma once

#include "config/eventchoices.h"
#include "pipeline/audio/audiotrackchoice.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class PipelineHelper;

// Keeps the attendee's audio language across pipelines: each new helper's tracks, as they become
// known, get the track AudioTrackChoice picks, so that a failover to an endpoint with the same
// languages plays the same one. A pick from the window wins from then on and is remembered for the
// event (EventChoices). GUI thread.
class AudioLanguage : public QObject {
    Q_OBJECT
public:
    explicit AudioLanguage(EventChoices choices = EventChoices(), QObject *parent = nullptr);

    // The helper whose tracks play from now on; null while none plays.
    void follow(PipelineHelper *helper);
    // The launch URL's audioLanguage; the event (webinar_id) whose remembered choice applies.
    void setLaunchLanguage(const QString &code);
    void setEvent(const QString &eventId);

signals:
    // The current stream's tracks (their languages, empty where one names none) and the position
    // of the one that plays; no tracks: none known.
    void tracksChanged(const QStringList &languages, int current);

public slots:
    // The attendee picks the track at position of the current stream's tracks.
    void choose(int position);

private:
    void tracksOf(PipelineHelper *helper, const QStringList &languages);
    // Plays the track the wishes pick among the current tracks and tells the window; false when
    // the one that plays stays.
    bool select();

    EventChoices m_choices;
    AudioTrackChoice m_choice;
    QString m_eventId;
    QPointer<PipelineHelper> m_helper;
    QMetaObject::Connection m_helperTracks;
    QStringList m_tracks;
    int m_current = -1;
};
