/*
 * Settles which audio track plays from several wishes: the system's language, the launch's, the
 * one remembered for the event and the attendee's pick. A changed wish or track list ends in
 * select(), which asks m_choice again and acts only when the answer differs from m_current.
 * follow() empties the list and m_current, so a new helper's tracks are judged as if nothing
 * played yet.
 */
#include "pipeline/choices/audiolanguage.h"

#include "pipeline/media/pipelinehelper.h"

#include <QDebug>
#include <QLocale>
#include <utility>

AudioLanguage::AudioLanguage(EventChoices choices, QObject *parent) : QObject(parent), m_choices(std::move(choices))
{
    const QStringList system = QLocale::system().uiLanguages();
    if (!system.isEmpty())
        m_choice.setSystemLanguage(system.first());
}

void AudioLanguage::follow(PipelineHelper *helper)
{
    disconnect(m_helperTracks);
    m_helper = helper;
    m_tracks.clear();
    m_current = -1;
    emit tracksChanged(m_tracks, m_current);
    if (helper)
        m_helperTracks = connect(helper, &PipelineHelper::audioTracksChanged, this,
                                 [this, helper](const QStringList &languages) { tracksOf(helper, languages); });
}

void AudioLanguage::setLaunchLanguage(const QString &code)
{
    m_choice.setLaunchLanguage(code);
    select();
}

void AudioLanguage::setEvent(const QString &eventId)
{
    m_eventId = eventId;
    m_choice.setRememberedLanguage(m_choices.value(eventId, EventChoices::Choice::AudioLanguage));
    select();
}

void AudioLanguage::choose(int position)
{
    if (position < 0 || position >= m_tracks.size())
        return;
    m_choice.pick(m_tracks, position);
    // A track that names no language is still picked, but there is nothing to remember it by, so
    // the event's stored value stays.
    if (!m_tracks.at(position).isEmpty())
        m_choices.setValue(m_eventId, EventChoices::Choice::AudioLanguage, m_tracks.at(position));
    select();
}

void AudioLanguage::tracksOf(PipelineHelper *helper, const QStringList &languages)
{
    if (helper != m_helper)
        return;
    // Tracks are only ever added behind those known: the one that plays keeps its position.
    m_tracks = languages;
    // select() has already emitted when the track changed, so each list is announced once.
    if (!select())
        emit tracksChanged(m_tracks, m_current);
}

bool AudioLanguage::select()
{
    const int chosen = m_choice.choose(m_tracks);
    if (chosen == m_current)
        return false;
    m_current = chosen;
    // The pointer turns null when the helper is destroyed; listeners are still told below.
    if (m_helper && chosen >= 0) {
        qDebug().noquote() << "Audio track" << chosen + 1 << "of" << m_tracks.size() << "plays, language"
                           << (m_tracks.at(chosen).isEmpty() ? QStringLiteral("unknown") : m_tracks.at(chosen));
        m_helper->selectAudioTrack(chosen);
    }
    emit tracksChanged(m_tracks, m_current);
    return true;
}
