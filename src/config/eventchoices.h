#pragma once

#include <QString>

// What the attendee chose for an event (the launch URL's webinar_id), kept across runs of the
// program in a file of their own: the audio language and the caption track picked last. An event
// without an identifier keeps nothing. GUI thread.
class EventChoices {
public:
    // file: an INI file, created with its folder on the first choice.
    explicit EventChoices(QString file = defaultFile());

    enum class Choice { AudioLanguage, CaptionTrack };
    QString value(const QString &eventId, Choice choice) const;
    void setValue(const QString &eventId, Choice choice, const QString &value);

    // "Orvex/choices.ini" in the user's configuration folder.
    static QString defaultFile();

private:
    QString m_file;
};
