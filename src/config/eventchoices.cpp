#include "config/eventchoices.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace {
// An identifier comes from the launch URL: kept short, and encoded so that no character of it
// (a slash, a bracket) shapes the file.
constexpr int longestEventId = 200;

QString eventKey(const QString &eventId, const char *name)
{
    return QStringLiteral("events/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(eventId.left(longestEventId))), QLatin1String(name));
}
} // namespace

EventChoices::EventChoices(QString file) : m_file(std::move(file)) {}

QString EventChoices::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Orvex/choices.ini");
}

QString EventChoices::audioLanguage(const QString &eventId) const
{
    if (eventId.isEmpty())
        return QString();
    return QSettings(m_file, QSettings::IniFormat).value(eventKey(eventId, "audioLanguage")).toString();
}

void EventChoices::setAudioLanguage(const QString &eventId, const QString &language)
{
    if (eventId.isEmpty())
        return;
    QSettings(m_file, QSettings::IniFormat).setValue(eventKey(eventId, "audioLanguage"), language);
}
