#include "config/hostportsettings.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace {
constexpr int highestPort = 65535;
constexpr int fecPortCount = 4;
constexpr int longestHostName = 253;

// Whether text may stand as a host in a pipeline description: an IPv4 or IPv6 literal or a DNS
// name (letters, digits, '-' and '.'), nothing that could end a value or start another element.
bool isHost(const QString &host)
{
    // Anchored at both ends: '$' alone would also match before a final line feed.
    static const QRegularExpression hostCharacters(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.:-]+")));
    if (host.size() > longestHostName || !hostCharacters.match(host).hasMatch())
        return false;
    if (host.contains(QLatin1Char(':')))
        return QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
    return true;
}
} // namespace

bool isUsableEndpoint(const HostPortSettings &endpoint, QString *why)
{
    QString reason;
    if (endpoint.host.isEmpty())
        reason = QStringLiteral("it names no host");
    else if (endpoint.port < 1 || endpoint.port > highestPort)
        reason = QStringLiteral("its port is not between 1 and 65535");
    else if (endpoint.protocol == QLatin1String("fec") && endpoint.port > highestPort - (fecPortCount - 1))
        reason = QStringLiteral("a FEC stream needs four ports from its port on, all at most 65535");
    else if (!isHost(endpoint.host))
        reason = QStringLiteral("its host is neither an IP address nor a DNS name");
    if (why)
        *why = reason;
    return reason.isEmpty();
}
