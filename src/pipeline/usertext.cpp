#include "pipeline/usertext.h"

#include <QCoreApplication>

UserText UserText::arg(const QString &argument) const
{
    UserText text = *this;
    text.m_arguments << argument;
    return text;
}

QString UserText::english() const
{
    return m_source ? filled(QString::fromUtf8(m_source)) : QString();
}

QString UserText::shown() const
{
    return m_source ? filled(QCoreApplication::translate("Status", m_source)) : QString();
}

// All arguments at once, so that an argument holding "%1" stays as it is.
QString UserText::filled(const QString &pattern) const
{
    switch (m_arguments.size()) {
    case 0: return pattern;
    case 1: return pattern.arg(m_arguments.at(0));
    case 2: return pattern.arg(m_arguments.at(0), m_arguments.at(1));
    case 3: return pattern.arg(m_arguments.at(0), m_arguments.at(1), m_arguments.at(2));
    case 4: return pattern.arg(m_arguments.at(0), m_arguments.at(1), m_arguments.at(2), m_arguments.at(3));
    default:
        return pattern.arg(m_arguments.at(0), m_arguments.at(1), m_arguments.at(2), m_arguments.at(3),
                           m_arguments.at(4));
    }
}
