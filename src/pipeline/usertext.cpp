/*
 * Builds a message by value: every arg() returns a longer copy, and no words are put together
 * until english() or shown() runs. Both go through filled(), which resolves nested texts
 * recursively in the same language.
 */
#include "pipeline/usertext.h"

#include <QCoreApplication>

UserText UserText::arg(const QString &argument) const
{
    UserText text = *this;
    text.m_arguments << argument;
    return text;
}

UserText UserText::arg(const UserText &argument) const
{
    UserText text = *this;
    // The pair keeps the size before the empty placeholder is appended: after one plain argument
    // it is 1, the very index filled() later overwrites.
    text.m_texts.append({text.m_arguments.size(), argument});
    text.m_arguments << QString();
    return text;
}

QString UserText::english() const
{
    return m_source ? filled(QString::fromUtf8(m_source), false) : QString();
}

QString UserText::shown() const
{
    return m_source ? filled(QCoreApplication::translate("Status", m_source), true) : QString();
}

// All arguments at once, so that an argument holding "%1" stays as it is.
QString UserText::filled(const QString &pattern, bool translated) const
{
    QStringList a = m_arguments;
    for (const auto &text : m_texts)
        a[text.first] = translated ? text.second.shown() : text.second.english();
    switch (a.size()) {
    case 0: return pattern;
    case 1: return pattern.arg(a.at(0));
    case 2: return pattern.arg(a.at(0), a.at(1));
    case 3: return pattern.arg(a.at(0), a.at(1), a.at(2));
    case 4: return pattern.arg(a.at(0), a.at(1), a.at(2), a.at(3));
    default: return pattern.arg(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4));
    }
}
