#include "config/eventchoices.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace {
// An identifier comes from the launch URL: kept short, and encoded so that no character of it
// (a slash, a bracket) shapes the file.
constexpr int longestEventId = 200;

QString eventKey(const QString &eventId, EventChoices::Choice choice)
{
    const char *name = choice == EventChoices::Choice::AudioLanguage ? "audioLanguage" : "captionTrack";
    return QStringLiteral("events/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(eventId.left(longestEventId))), QLatin1String(name));
}
} // namespace

EventChoices::EventChoices(QString file) : m_file(std::move(file)) {}

QString EventChoices::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvex/choices.ini");
}

QString EventChoices::value(const QString &eventId, Choice choice) const
{
    if (eventId.isEmpty())
        return QString();
    return QSettings(m_file, QSettings::IniFormat).value(eventKey(eventId, choice)).toString();
}

void EventChoices::setValue(const QString &eventId, Choice choice, const QString &value)
{
    if (eventId.isEmpty())
        return;
    QSettings(m_file, QSettings::IniFormat).setValue(eventKey(eventId, choice), value);
}
