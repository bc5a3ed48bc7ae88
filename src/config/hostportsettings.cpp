#include "config/hostportsettings.h"

#include "config/streampaths.h"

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

namespace {
// Why a pipeline cannot receive one path of an endpoint of the protocol, or empty.
QString pathProblem(const StreamPath &path, const QString &protocol)
{
    if (path.port < 1 || path.port > highestPort)
        return QStringLiteral("its port is not between 1 and 65535");
    if (protocol == QLatin1String("fec") && path.port > highestPort - (fecPortCount - 1))
        return QStringLiteral("a FEC stream needs four ports from its port on, all at most 65535");
    if (!isHost(path.group))
        return QStringLiteral("its host is neither an IP address nor a DNS name");
    return pathSourceProblem(path);
}
} // namespace

bool isUsableEndpoint(const HostPortSettings &endpoint, QString *why)
{
    QString reason;
    const QList<StreamPath> paths = streamPaths(endpoint, &reason);
    for (const StreamPath &path : paths) {
        reason = pathProblem(path, endpoint.protocol);
        if (!reason.isEmpty())
            break;
    }
    if (reason.isEmpty() && paths.size() == maximumStreamPaths && paths.front() == paths.back())
        reason = QStringLiteral("both of its paths are the same");
    if (why)
        *why = reason;
    return reason.isEmpty();
}
