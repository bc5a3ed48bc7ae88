#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The language of the window's texts: the first of the user's languages (most wanted first, as
// BCP 47 names such as "de-CH") that is English or has a translation among available ("de",
// "fr", …). Empty for English, and when none of them is known.
QString chooseTranslation(const QStringList &userLanguages, const QStringList &available);

// Installs the program's translation for the system's languages (QLocale::system().uiLanguages():
// LANGUAGE, else LC_ALL, LC_MESSAGES or LANG) into app, from the resources ":/i18n/orvex_<language>.qm".
// Returns the language installed, empty for English. GUI thread, before the window is loaded.
QString installTranslation(QCoreApplication *app);
