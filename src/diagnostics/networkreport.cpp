// A description of every network interface, written to the log for support.
#include "diagnostics/networkreport.h"

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkInterface>

namespace {
// Joins the words of the flags that are set, in the order of the table and not of the flag values.
// Each word brings its own spaces, so up and running give " Up  Running "; no known flag gives an
// empty text.
QString flagsText(QNetworkInterface::InterfaceFlags flags)
{
    static const QList<QPair<QNetworkInterface::InterfaceFlag, const char *>> words{
        {QNetworkInterface::IsUp, " Up "},
        {QNetworkInterface::IsRunning, " Running "},
        {QNetworkInterface::CanBroadcast, " CanBroadcast "},
        {QNetworkInterface::IsLoopBack, " Loopback "},
        {QNetworkInterface::IsPointToPoint, " PtoP "},
        {QNetworkInterface::CanMulticast, " CanMultiCast "},
    };
    QString text;
    for (const auto &word : words) {
        if (flags.testFlag(word.first))
            text += QLatin1String(word.second);
    }
    return text;
}

// Lists the addresses without their netmasks; an interface without addresses reads " None " rather
// than an empty field.
QString addressText(const QNetworkInterface &interface)
{
    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    if (entries.isEmpty())
        return QStringLiteral(" None ");
    QStringList addresses;
    for (const QNetworkAddressEntry &entry : entries)
        addresses << entry.ip().toString();
    return addresses.join(QStringLiteral(", "));
}
} // namespace

void logNetworkInterfaces()
{
    // The list is taken once, so the count and the entries below describe the same moment.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    qDebug() << "There are " << interfaces.size() << " network interfaces.";
    const QMetaEnum types = QMetaEnum::fromType<QNetworkInterface::InterfaceType>();
    for (int i = 0; i < interfaces.size(); ++i) {
        const QNetworkInterface &interface = interfaces.at(i);
        qDebug() << i << ": " << interface.name();
        // valueToKey returns null for a value the enum does not name, which fromLatin1 turns into
        // an empty text.
        qDebug() << "   Type=" << QString::fromLatin1(types.valueToKey(interface.type()));
        qDebug() << "   Flags=" << flagsText(interface.flags());
        qDebug() << "   Address(es)=" << addressText(interface);
    }
}
