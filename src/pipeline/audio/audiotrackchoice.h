#pragma once

#include <QString>
#include <QStringList>

// An ISO 639 language code as ISO 639-1 where the language has one ("deu", "ger" and "de" are all
// "de"), otherwise the three-letter code in lower case. A region ("de-AT", "de_AT") is dropped;
// no code, "und" (undetermined) and "mul" (several) give the empty text. Any thread.
QString normalisedLanguage(const QString &code);
// Whether code names a language that has an ISO 639-1 code, in any of the forms
// normalisedLanguage reads.
bool isLanguageCode(const QString &code);

// Which audio track of a transport stream plays, given what the attendee asked for. The wishes,
// strongest first: the track picked in this session (menu or key), the launch URL's audioLanguage,
// the choice remembered for this event, the system's language; without a match, the first track.
// Tracks are given by their languages (normalisedLanguage; empty where a track names none), in the
// stream's order. Plain data, GUI thread.
class AudioTrackChoice {
public:
    void setLaunchLanguage(const QString &code) { m_launch = normalisedLanguage(code); }
    void setRememberedLanguage(const QString &code) { m_remembered = normalisedLanguage(code); }
    void setSystemLanguage(const QString &code) { m_system = normalisedLanguage(code); }

    // The attendee picks the track at position of tracks: it wins over every other wish, on this
    // stream and on any other endpoint played after it. Out of range: nothing changes.
    void pick(const QStringList &tracks, int position);
    // The position to play among tracks; -1 when there are none.
    int choose(const QStringList &tracks) const;
    // The track after current, wrapping round to the first (the cycling key); -1 without tracks.
    static int next(const QStringList &tracks, int current);

private:
    // A pick of a track that names no language is held by its position.
    QString m_picked;
    int m_pickedPosition = -1;
    QString m_launch;
    QString m_remembered;
    QString m_system;
};
