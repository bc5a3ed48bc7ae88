/*
 * Reduces language codes to one comparable form and picks a track index from a list of such codes,
 * with -1 meaning there are no tracks.
 */
#include "pipeline/audiotrackchoice.h"

#include <gst/tag/tag.h>

QString normalisedLanguage(const QString &code)
{
    QString language = code.trimmed().toLower();
    // Cuts off the region: "pt_BR" becomes "pt".
    const int region = language.indexOf(QRegExp(QStringLiteral("[-_]")));
    if (region >= 0)
        language.truncate(region);
    if (language.isEmpty() || language == QLatin1String("und") || language == QLatin1String("mul"))
        return QString();
    const QByteArray latin = language.toLatin1();
    // Three-letter codes become two-letter ones, "deu" and "ger" both "de"; a code without a short
    // form is kept.
    if (const gchar *twoLetter = gst_tag_get_language_code_iso_639_1(latin.constData()))
        return QString::fromLatin1(twoLetter);
    return language;
}

void AudioTrackChoice::pick(const QStringList &tracks, int position)
{
    if (position < 0 || position >= tracks.size())
        return;
    m_picked = tracks.at(position);
    // An unnamed track can only be remembered by its position.
    m_pickedPosition = m_picked.isEmpty() ? position : -1;
}

int AudioTrackChoice::choose(const QStringList &tracks) const
{
    if (tracks.isEmpty())
        return -1;
    // The position counts only while the track there is still unnamed.
    if (m_pickedPosition >= 0 && m_pickedPosition < tracks.size() && tracks.at(m_pickedPosition).isEmpty())
        return m_pickedPosition;
    for (const QString *wish : {&m_picked, &m_launch, &m_remembered, &m_system}) {
        const int position = wish->isEmpty() ? -1 : int(tracks.indexOf(*wish));
        if (position >= 0)
            return position;
    }
    return 0;
}

int AudioTrackChoice::next(const QStringList &tracks, int current)
{
    if (tracks.isEmpty())
        return -1;
    // Wraps around: with three tracks, 2 is followed by 0.
    return current < 0 ? 0 : (current + 1) % int(tracks.size());
}
