/*
 * Reduces language codes to one comparable form and chooses a track by plain string equality on
 * it, so track lists must hold normalised codes, as the launch, remembered and system wishes do.
 * pick records a wish; choose only reads the wishes and can be repeated for each new track list.
 */
#include "pipeline/audio/audiotrackchoice.h"

#include <gst/tag/tag.h>

namespace {
// The code without its region, in lower case; empty for none, "und" and "mul".
QString languagePart(const QString &code)
{
    QString language = code.trimmed().toLower();
    const int region = language.indexOf(QRegExp(QStringLiteral("[-_]")));
    if (region >= 0)
        language.truncate(region);
    if (language == QLatin1String("und") || language == QLatin1String("mul"))
        return QString();
    return language;
}

// ISO 639-1 for a code GStreamer's table knows, else null.
const gchar *twoLetterCode(const QString &language)
{
    return language.isEmpty() ? nullptr : gst_tag_get_language_code_iso_639_1(language.toLatin1().constData());
}
} // namespace

QString normalisedLanguage(const QString &code)
{
    const QString language = languagePart(code);
    const gchar *twoLetter = twoLetterCode(language);
    // A code the table doesn't know is kept, so a wish and a track that both carry it still match.
    return twoLetter ? QString::fromLatin1(twoLetter) : language;
}

bool isLanguageCode(const QString &code)
{
    return twoLetterCode(languagePart(code)) != nullptr;
}

void AudioTrackChoice::pick(const QStringList &tracks, int position)
{
    if (position < 0 || position >= tracks.size())
        return;
    m_picked = tracks.at(position);
    // Only one form of the pick is held at a time: a named language resets the position, an
    // unnamed track leaves m_picked empty.
    m_pickedPosition = m_picked.isEmpty() ? position : -1;
}

int AudioTrackChoice::choose(const QStringList &tracks) const
{
    if (tracks.isEmpty())
        return -1;
    // The position counts only while the track there still names no language; otherwise the wishes
    // below decide.
    if (m_pickedPosition >= 0 && m_pickedPosition < tracks.size() && tracks.at(m_pickedPosition).isEmpty())
        return m_pickedPosition;
    for (const QString *wish : {&m_picked, &m_launch, &m_remembered, &m_system}) {
        // An empty wish is skipped because indexOf would match it to a track without a language.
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
    // With three tracks, 2 leads to 3 % 3 = 0; a negative current starts at the first.
    return current < 0 ? 0 : (current + 1) % int(tracks.size());
}
