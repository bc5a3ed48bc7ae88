/*
 * Keeps a template and its arguments apart until the text is read, so that one object can be
 * rendered in either language. Each arg call returns an extended copy and leaves its own object
 * unchanged. english and shown choose the wording, and filled carries that choice down into nested
 * texts.
 */
#include "logging/usertext.h"

#include <QCoreApplication>

UserText UserText::arg(const QString &argument) const
{
    UserText text = *this;
    text.m_arguments.push_back({argument, nullptr});
    return text;
}

UserText UserText::arg(const UserText &argument) const
{
    UserText text = *this;
    // The nested text is copied once, then shared by all copies of the outer text; being const, it
    // cannot change under them.
    text.m_arguments.push_back({QString(), std::make_shared<const UserText>(argument)});
    return text;
}

QString UserText::english() const
{
    return m_source ? filled(QString::fromUtf8(m_source), true) : QString();
}

QString UserText::shown() const
{
    // Looked up at each call, so a stored text follows a translation installed later.
    return m_source ? filled(QCoreApplication::translate("Status", m_source), false) : QString();
}

// All arguments at once, so that an argument holding "%1" stays as it is.
QString UserText::filled(const QString &pattern, bool inEnglish) const
{
    QStringList values;
    for (const Argument &argument : m_arguments)
        values << (!argument.text ? argument.plain : inEnglish ? argument.text->english() : argument.text->shown());
    switch (values.size()) {
    case 0: return pattern;
    case 1: return pattern.arg(values.at(0));
    case 2: return pattern.arg(values.at(0), values.at(1));
    case 3: return pattern.arg(values.at(0), values.at(1), values.at(2));
    case 4: return pattern.arg(values.at(0), values.at(1), values.at(2), values.at(3));
    default: return pattern.arg(values.at(0), values.at(1), values.at(2), values.at(3), values.at(4));
    }
}
