#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

// A text for the user, made from a template marked for translation (QT_TRANSLATE_NOOP with the
// context "Status") and its arguments (five at most), plain words or texts of their own: its English
// words go to the log, the same words in the user's language to the window.
class UserText {
public:
    UserText() = default;
    explicit UserText(const char *source) : m_source(source) {}

    UserText arg(const QString &argument) const;
    UserText arg(int argument) const { return arg(QString::number(argument)); }
    // A text of its own, shown in the same language as this one.
    UserText arg(const UserText &argument) const;
    bool isEmpty() const { return !m_source; }

    QString english() const;
    // In the language of the installed translation; English when there is none.
    QString shown() const;

private:
    // The pattern filled with the arguments, each in English or in the user's language.
    QString filled(const QString &pattern, bool translated) const;

    const char *m_source = nullptr;
    QStringList m_arguments;
    // The arguments that are texts of their own, by their place; the others are m_arguments'.
    QList<QPair<int, UserText>> m_texts;
};
