#pragma once

#include "config/eventchoices.h"
#include "pipeline/captions/captionwatch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class PipelineHelper;

// Which of the stream's caption tracks (CEA-608 channels, CEA-708 services) the window shows: the
// track picked in this session, else the first in the launch's language (cc=LANG, where the
// stream names its tracks' languages), else the one remembered for the event, else the first the
// stream carries. The pick holds across pipelines (failover) and is remembered for the event
// (EventChoices). GUI thread.
class CaptionChoice : public QObject {
    Q_OBJECT
public:
    explicit CaptionChoice(EventChoices choices = EventChoices(), QObject *parent = nullptr);

    // The helper whose captions show from now on; null while none plays.
    void follow(PipelineHelper *helper);
    void setEvent(const QString &eventId);
    // The launch URL's cc when it names a language (ISO 639).
    void setLaunchLanguage(const QString &code);

signals:
    // Whether the stream carries captions, and the text of the track shown.
    void captionsChanged(bool present, const QString &text);
    // The keys of the tracks the stream carries (captionwatch.h), their languages (empty where the
    // stream names none) and the position of the one shown.
    void tracksChanged(const QStringList &keys, const QStringList &languages, int current);

public slots:
    // The attendee picks the track at position.
    void choose(int position);

private:
    void tracksOf(PipelineHelper *helper, const CaptionTracks &tracks);
    void languagesOf(PipelineHelper *helper, const QHash<QString, QString> &languages);
    // Shows the text of the track the wishes pick, and tells the menu when the tracks changed.
    void show(bool tracksChanged);

    EventChoices m_choices;
    QString m_eventId;
    QString m_picked;
    QString m_remembered;
    QString m_launchLanguage;
    QHash<QString, QString> m_languages;
    QPointer<PipelineHelper> m_helper;
    QMetaObject::Connection m_helperTracks;
    QMetaObject::Connection m_helperLanguages;
    CaptionTracks m_tracks;
    int m_current = -1;
};
