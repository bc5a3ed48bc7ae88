#pragma once

#include <QString>
#include <QStringList>

// A text for the user, made from a template marked for translation (QT_TRANSLATE_NOOP with the
// context "Status") and its arguments (five at most): its English words go to the log, the same words in the
// user's language to the window.
class UserText {
public:
    UserText() = default;
    explicit UserText(const char *source) : m_source(source) {}

    UserText arg(const QString &argument) const;
    UserText arg(int argument) const { return arg(QString::number(argument)); }
    bool isEmpty() const { return !m_source; }

    QString english() const;
    // In the language of the installed translation; English when there is none.
    QString shown() const;

private:
    QString filled(const QString &pattern) const;

    const char *m_source = nullptr;
    QStringList m_arguments;
};
