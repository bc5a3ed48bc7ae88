/*
 * Picks one language from the system's list and the .qm files found in the resources, then loads
 * and installs its translator; English needs none, as do languages without a file.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace {
const char *const translationFolder = ":/i18n";
} // namespace

QString chooseTranslation(const QStringList &userLanguages, const QStringList &available)
{
    for (const QString &name : userLanguages) {
        // "de-CH" and "de_CH" both become "de". English ends the search even if a later language
        // has a translation.
        const QString language = name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("en"))
            return QString();
        if (available.contains(language))
            return language;
    }
    return QString();
}

QString installTranslation(QCoreApplication *app)
{
    // Must come before the folder is listed: resources linked from a static library are not
    // registered by themselves.
    Q_INIT_RESOURCE(translations);
    QStringList available;
    // Cuts "orvex_" and ".qm": "orvex_de.qm" has 11 characters, and the 2 from position 6 are
    // "de".
    for (const QString &file : QDir(QString::fromLatin1(translationFolder)).entryList({QStringLiteral("orvex_*.qm")}))
        available << file.mid(6, file.size() - 9);
    const QStringList wanted = QLocale::system().uiLanguages();
    const QString language = chooseTranslation(wanted, available);
    qDebug() << "User languages:" << wanted << "- translations:" << available;
    if (language.isEmpty())
        return language;
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("orvex_") + language, QString::fromLatin1(translationFolder))) {
        qWarning() << "The translation" << language << "cannot be loaded";
        delete translator;
        return QString();
    }
    app->installTranslator(translator);
    qDebug() << "Window texts in" << language;
    return language;
}
