#include "config/streampaths.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <iterator>

namespace {
QString bracketed(const QString &address)
{
    return address.contains(QLatin1Char(':')) ? QLatin1Char('[') + address + QLatin1Char(']') : address;
}

QString withoutBrackets(const QString &text)
{
    return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')) ? text.mid(1, text.size() - 2) : text;
}

QString pathText(const StreamPath &path, bool withPort)
{
    QString text = path.source.isEmpty() ? QString() : bracketed(path.source) + QLatin1Char('@');
    text += bracketed(path.group);
    if (withPort && path.port >= 0)
        text += QLatin1Char(':') + QString::number(path.port);
    return text;
}

// A port as the address writes it: digits only; -1 for none.
bool readPort(const QString &text, int *port, QString *why)
{
    *port = -1;
    if (text.isEmpty())
        return true;
    bool isNumber = text.size() <= 5;
    for (const QChar c : text)
        isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!isNumber) {
        *why = QStringLiteral("its port \"%1\" is not a number from 1 to 65535").arg(text);
        return false;
    }
    *port = text.toInt();
    return true;
}

// group[:port], [group][:port] or a bare IPv6 group.
bool readGroup(const QString &text, StreamPath *path, QString *why)
{
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1Char(']'));
        if (close < 0) {
            *why = QStringLiteral("an IPv6 address lacks its closing \"]\"");
            return false;
        }
        path->group = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':'))) {
            *why = QStringLiteral("\"%1\" follows an IPv6 address where a port should").arg(rest);
            return false;
        }
        portText = rest.mid(1);
    } else if (text.count(QLatin1Char(':')) == 1) {
        const int colon = text.indexOf(QLatin1Char(':'));
        path->group = text.left(colon);
        portText = text.mid(colon + 1);
    } else {
        path->group = text; // a name, an IPv4 literal or a bare IPv6 literal: no port
    }
    path->group = path->group.toLower();
    if (path->group.isEmpty()) {
        *why = QStringLiteral("it names no host");
        return false;
    }
    return readPort(portText, &path->port, why);
}

bool readPath(const QString &text, StreamPath *path, QString *why)
{
    if (text.count(QLatin1Char('@')) > 1) {
        *why = QStringLiteral("a path names more than one source");
        return false;
    }
    const int at = text.indexOf(QLatin1Char('@'));
    if (at == 0) {
        *why = QStringLiteral("no source before \"@\"");
        return false;
    }
    if (at > 0)
        path->source = withoutBrackets(text.left(at)).toLower();
    return readGroup(text.mid(at + 1), path, why);
}
} // namespace

QString pathAddress(const StreamPath &path)
{
    return pathText(path, true);
}

QList<StreamPath> parseStreamPaths(const QString &address, QString *why)
{
    QString reason;
    QList<StreamPath> paths;
    const QStringList texts = address.split(QLatin1Char(','));
    if (texts.size() > maximumStreamPaths) {
        reason = QStringLiteral("an endpoint names at most two paths");
    } else {
        for (const QString &text : texts) {
            StreamPath path;
            if (!readPath(text, &path, &reason))
                break;
            paths.append(path);
        }
    }
    if (!reason.isEmpty())
        paths.clear();
    if (why)
        *why = reason;
    return paths;
}

QList<StreamPath> streamPaths(const HostPortSettings &endpoint, QString *why)
{
    QList<StreamPath> paths = parseStreamPaths(endpoint.host, why);
    for (StreamPath &path : paths) {
        if (path.port < 0)
            path.port = endpoint.port;
    }
    return paths;
}

QString pathsHost(const QList<StreamPath> &paths)
{
    if (paths.size() == 1 && paths.front().source.isEmpty())
        return paths.front().group;
    QStringList texts;
    for (int i = 0; i < paths.size(); ++i)
        texts << pathText(paths.at(i), i + 1 < paths.size());
    return texts.join(QLatin1Char(','));
}

namespace {
// The address that text writes out in full, as every system's address parser reads it, or a null
// address: IPv4 in four decimal parts (Qt also reads "232.0.119" as 232.0.0.119, which GLib and
// inet_pton refuse), IPv6 without a scope.
QHostAddress ipLiteral(const QString &text)
{
    static const QRegularExpression ipv6Characters(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f:.]+")));
    const QHostAddress address(text);
    if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() == text)
        return address;
    if (address.protocol() == QAbstractSocket::IPv6Protocol && ipv6Characters.match(text).hasMatch())
        return address;
    return QHostAddress();
}

// Whether the system joins the address as a multicast group of its family. Qt also counts an
// IPv4 group written as an IPv6 address (::ffff:232.1.1.1), which the system joins as neither.
bool isMulticastGroup(const QHostAddress &group)
{
    if (group.protocol() == QAbstractSocket::IPv6Protocol)
        return group.toIPv6Address()[0] == 0xff;
    return group.isMulticast();
}

// Why the path's source cannot be received (it is no sender's address of the group's family, ...),
// or empty.
QString pathSourceProblem(const StreamPath &path)
{
    if (path.source.isEmpty())
        return QString();
    const QHostAddress source = ipLiteral(path.source);
    const QHostAddress group = ipLiteral(path.group);
    if (source.isNull())
        return QStringLiteral("its source %1 is not an IP address").arg(path.source);
    if (!isMulticastGroup(group))
        return QStringLiteral("a source names the sender of a multicast group, and %1 is none").arg(path.group);
    if (source.protocol() != group.protocol())
        return QStringLiteral("its source %1 is not an address of the group's family").arg(path.source);
    if (source.isMulticast() || source.isEqual(QHostAddress::AnyIPv4) || source.isEqual(QHostAddress::AnyIPv6))
        return QStringLiteral("its source %1 is no sender's address").arg(path.source);
    return QString();
}

constexpr int highestPort = 65535;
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
        return ipLiteral(host).protocol() == QAbstractSocket::IPv6Protocol;
    return true;
}
} // namespace

namespace {
QString countWord(int count)
{
    static const char *const words[] = {"no", "one", "two", "three", "four", "five", "six"};
    return count >= 0 && count < int(std::size(words)) ? QString::fromLatin1(words[count]) : QString::number(count);
}

// Why a pipeline cannot receive one path of an endpoint of the protocol, or empty.
QString pathProblem(const StreamPath &path, const QString &protocol)
{
    if (path.port < 1 || path.port > highestPort)
        return QStringLiteral("its port is not between 1 and 65535");
    const StreamKind &kind = streamKind(endpointKindOf(protocol));
    if (kind.portsPerPath > 1 && path.port > highestPort - (kind.portsPerPath - 1))
        return QStringLiteral("a %1 stream needs %2 ports from its port on, all at most 65535")
            .arg(kind.name, countWord(kind.portsPerPath));
    if (!isHost(path.group))
        return QStringLiteral("its host is neither an IP address nor a DNS name");
    return pathSourceProblem(path);
}

// Why the window's media player cannot fetch the unicast endpoint, or empty.
QString unicastProblem(const HostPortSettings &endpoint)
{
    const QUrl url(endpoint.url);
    if (!url.isValid() || url.scheme() != endpoint.protocol || url.host().isEmpty())
        return QStringLiteral("it is no web address with a host");
    // A %0A or %00 of the launch URL arrives decoded, and the media player would be given it as it is.
    if (std::any_of(endpoint.url.cbegin(), endpoint.url.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("its address holds a control character");
    if (endpoint.port < 1 || endpoint.port > highestPort)
        return QStringLiteral("its port is not between 1 and 65535");
    return QString();
}

// Why a pipeline cannot receive the multicast endpoint, or empty.
QString multicastProblem(const HostPortSettings &endpoint)
{
    QString reason;
    const QList<StreamPath> paths = streamPaths(endpoint, &reason);
    for (const StreamPath &path : paths) {
        reason = pathProblem(path, endpoint.protocol);
        if (!reason.isEmpty())
            break;
    }
    // The endpoint's port is its last path's; a host text that names another ("ff15:81", read as a
    // name and a port) would send the pipeline elsewhere than was checked.
    if (reason.isEmpty() && !paths.isEmpty() && paths.back().port != endpoint.port)
        reason = QStringLiteral("its host names a port of its own");
    if (reason.isEmpty() && paths.size() == maximumStreamPaths && paths.front() == paths.back())
        reason = QStringLiteral("both of its paths are the same");
    return reason;
}
} // namespace

bool isUsableEndpoint(const HostPortSettings &endpoint, QString *why)
{
    const QString reason = isUnicastEndpoint(endpoint) ? unicastProblem(endpoint) : multicastProblem(endpoint);
    if (why)
        *why = reason;
    return reason.isEmpty();
}
