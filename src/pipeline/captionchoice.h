#pragma once

#include "config/eventchoices.h"
#include "pipeline/captionwatch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class PipelineHelper;

// Which of the stream's caption tracks (CEA-608 CC1, CEA-708 services) the window shows: the
// track picked in this session, else the one remembered for the event, else the first the stream
// carries. The pick holds across pipelines (failover) and is remembered for the event
// (EventChoices). GUI thread.
class CaptionChoice : public QObject {
    Q_OBJECT
public:
    explicit CaptionChoice(EventChoices choices = EventChoices(), QObject *parent = nullptr);

    // The helper whose captions show from now on; null while none plays.
    void follow(PipelineHelper *helper);
    void setEvent(const QString &eventId);

signals:
    // Whether the stream carries captions, and the text of the track shown.
    void captionsChanged(bool present, const QString &text);
    // The keys of the tracks the stream carries (captionwatch.h) and the position of the one shown.
    void tracksChanged(const QStringList &keys, int current);

public slots:
    // The attendee picks the track at position.
    void choose(int position);

private:
    void tracksOf(PipelineHelper *helper, const CaptionTracks &tracks);
    // Shows the text of the track the wishes pick, and tells the menu when the tracks changed.
    void show(bool tracksChanged);

    EventChoices m_choices;
    QString m_eventId;
    QString m_picked;
    QString m_remembered;
    QPointer<PipelineHelper> m_helper;
    QMetaObject::Connection m_helperTracks;
    CaptionTracks m_tracks;
    int m_current = -1;
};
