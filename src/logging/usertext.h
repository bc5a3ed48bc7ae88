#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A text for the user, made from a template marked for translation (QT_TRANSLATE_NOOP with the
// context "Status") and its arguments (five at most): its English words go to the log, the same words in the
// user's language to the window. An argument may be a UserText itself, in the same language as the
// whole.
class UserText {
public:
    UserText() = default;
    explicit UserText(const char *source) : m_source(source) {}

    UserText arg(const QString &argument) const;
    UserText arg(int argument) const { return arg(QString::number(argument)); }
    UserText arg(const UserText &argument) const;
    bool isEmpty() const { return !m_source; }

    QString english() const;
    // In the language of the installed translation; English when there is none.
    QString shown() const;

private:
    // A plain word, or a text of its own (then plain is unused).
    struct Argument {
        QString plain;
        std::shared_ptr<const UserText> text;
    };
    QString filled(const QString &pattern, bool inEnglish) const;

    const char *m_source = nullptr;
    std::vector<Argument> m_arguments;
};
