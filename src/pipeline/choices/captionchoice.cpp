/*
 * Picks one of the stream's caption tracks and passes its text on. Tracks and their languages come
 * from the helper in separate signals, and each is stored before show() ranks the wishes over
 * both. The wishes outlive follow(), while the tracks, languages and position belong to one stream
 * and are reset there. Wishes match by key or language, not position, so they hold when another
 * stream lists its tracks in another order.
 */
#include "pipeline/choices/captionchoice.h"

#include "pipeline/audio/audiotrackchoice.h"
#include "pipeline/media/pipelinehelper.h"

#include <QDebug>
#include <utility>

namespace {
QStringList keysOf(const CaptionTracks &tracks)
{
    QStringList keys;
    for (const CaptionTrack &track : tracks)
        keys << track.key;
    return keys;
}
} // namespace

CaptionChoice::CaptionChoice(EventChoices choices, QObject *parent) : QObject(parent), m_choices(std::move(choices)) {}

void CaptionChoice::follow(PipelineHelper *helper)
{
    disconnect(m_helperTracks);
    disconnect(m_helperLanguages);
    m_helper = helper;
    m_tracks.clear();
    m_languages.clear();
    m_current = -1;
    // Told here because show() stays silent while there are no tracks.
    emit captionsChanged(false, QString());
    emit tracksChanged({}, {}, -1);
    if (!helper)
        return;
    m_helperTracks = connect(helper, &PipelineHelper::captionsChanged, this,
                             [this, helper](const CaptionTracks &tracks) { tracksOf(helper, tracks); });
    m_helperLanguages = connect(helper, &PipelineHelper::captionLanguagesChanged, this,
                                [this, helper](const QHash<QString, QString> &languages) { languagesOf(helper, languages); });
}

void CaptionChoice::setEvent(const QString &eventId)
{
    m_eventId = eventId;
    m_remembered = m_choices.value(eventId, EventChoices::Choice::CaptionTrack);
    show(false);
}

void CaptionChoice::setLaunchLanguage(const QString &code)
{
    // "on" and "off" only switch the captions.
    m_launchLanguage = code == QLatin1String("on") || code == QLatin1String("off") ? QString() : normalisedLanguage(code);
    show(false);
}

void CaptionChoice::choose(int position)
{
    if (position < 0 || position >= m_tracks.size())
        return;
    m_picked = m_tracks.at(position).key;
    m_choices.setValue(m_eventId, EventChoices::Choice::CaptionTrack, m_picked);
    show(false);
}

void CaptionChoice::tracksOf(PipelineHelper *helper, const CaptionTracks &tracks)
{
    if (helper != m_helper)
        return;
    // Compared before m_tracks is replaced. New text under the same keys gives false, so the menu
    // is not rebuilt for each caption.
    const bool changed = keysOf(tracks) != keysOf(m_tracks);
    m_tracks = tracks;
    show(changed);
}

void CaptionChoice::languagesOf(PipelineHelper *helper, const QHash<QString, QString> &languages)
{
    if (helper != m_helper || languages == m_languages)
        return;
    m_languages = languages;
    show(true);
}

void CaptionChoice::show(bool tracksChanged)
{
    if (m_tracks.isEmpty())
        return;
    const QStringList keys = keysOf(m_tracks);
    QStringList languages;
    // A key without a language adds an empty string, which keeps both lists parallel: position 1
    // in languages is position 1 in keys.
    for (const QString &key : keys)
        languages << m_languages.value(key);
    int chosen = keys.indexOf(m_picked);
    // An empty wish would otherwise match the first track that names no language.
    if (chosen < 0 && !m_launchLanguage.isEmpty())
        chosen = languages.indexOf(m_launchLanguage);
    if (chosen < 0)
        chosen = keys.indexOf(m_remembered);
    // When no wish matches, -1 becomes 0, the first track; the list is not empty here.
    chosen = qMax(chosen, 0);
    if (chosen != m_current) {
        qDebug().noquote() << "Caption track" << keys.at(chosen) << "shows, of" << keys.join(QStringLiteral(", "));
        tracksChanged = true;
    }
    m_current = chosen;
    emit captionsChanged(true, m_tracks.at(chosen).text);
    // The parameter hides the signal of the same name, hence this-> below.
    if (tracksChanged)
        emit this->tracksChanged(keys, languages, chosen);
}
