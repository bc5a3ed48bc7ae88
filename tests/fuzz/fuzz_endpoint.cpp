// The endpoint check, given any endpoint text, directly and through the launch URL's reader:
// whatever it accepts names, on every path, a host that is an IP literal (a multicast group of the
// source's family where a source is named, the source itself a unicast literal) or a DNS name of
// letters, digits, '-' and '.' only, and ports from 1 to 65535 (four of them for "fec"). A web
// endpoint (the window's media player fetches it, no pipeline description holds it) names a host
// that is an IP literal (IPv6 with its zone, if any) or, in its ASCII form, a DNS name whose labels
// may also hold '_', as DNS allows and web addresses have; its whole URL has the same host and no
// control character.
//
// An input is "PROTOCOL PORT HOST": the first two words and the rest of the text, which may hold
// any character. It is checked as the record HostPortSettings{HOST, PORT, protocol} and as the
// globalUrl and failoverUrl "PROTOCOL://HOST:PORT" of a launch URL.
#include "config/launchurl.h"
#include "config/streampaths.h"
#include "fuzzsupport.h"

#include <QUrl>

#include <arpa/inet.h>

#include <string>

namespace {

// Held apart from the program's parser: what the system's own address parser reads as an
// address of the family, byte for byte.
bool isLiteral(const QString &text, int family, unsigned char *address)
{
    if (text.contains(QChar(0)))
        return false;
    return ::inet_pton(family, text.toUtf8().constData(), address) == 1;
}

bool isDnsName(const QString &text, bool underscoreAllowed = false)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    for (const QChar c : text) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                             || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')
                             || (underscoreAllowed && c == QLatin1Char('_'));
        if (!allowed)
            return false;
    }
    return true;
}

// What the property says of a web endpoint, or null when it holds.
const char *webEndpointFault(const HostPortSettings &endpoint)
{
    if (endpoint.port < 1 || endpoint.port > 65535)
        return "a web endpoint's port is not from 1 to 65535";
    for (const QChar c : endpoint.url) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return "a web endpoint's URL holds a control character";
    }
    const QUrl url(endpoint.url);
    if (url.host() != endpoint.host)
        return "a web endpoint's URL names another host";
    // An IPv6 literal may carry its zone ("fe80::1%eth0"), as web addresses may.
    unsigned char address[16];
    const QString zone = endpoint.host.section(QLatin1Char('%'), 1);
    const bool ipv6Literal = isLiteral(endpoint.host.section(QLatin1Char('%'), 0, 0), AF_INET6, address)
                             && (!endpoint.host.contains(QLatin1Char('%')) || !zone.isEmpty());
    const QString asciiHost = QString::fromLatin1(QUrl::toAce(endpoint.host));
    if (!isDnsName(asciiHost, true) && !ipv6Literal)
        return "a web endpoint's host is neither an IP literal nor a DNS name";
    return nullptr;
}

// What the property says of one path, or null when it holds.
const char *pathFault(const StreamPath &path, const QString &protocol)
{
    const int lastPort = protocol == QLatin1String("fec") ? path.port + 3 : path.port;
    if (path.port < 1 || lastPort > 65535)
        return "a path's ports are not all from 1 to 65535";
    unsigned char group[16];
    unsigned char source[16];
    if (path.source.isEmpty()) {
        if (!isDnsName(path.group) && !isLiteral(path.group, AF_INET6, group))
            return "a host is neither an IP literal nor a DNS name";
        return nullptr;
    }
    if (isLiteral(path.source, AF_INET, source)) {
        if (!isLiteral(path.group, AF_INET, group))
            return "an IPv4 source names a group that is no IPv4 literal";
        if (group[0] < 224 || group[0] > 239)
            return "a source names a group that is no multicast group";
        if (source[0] >= 224 && source[0] <= 239)
            return "a source is itself a multicast address";
        return nullptr;
    }
    if (isLiteral(path.source, AF_INET6, source)) {
        if (!isLiteral(path.group, AF_INET6, group))
            return "an IPv6 source names a group that is no IPv6 literal";
        if (group[0] != 0xff)
            return "a source names a group that is no multicast group";
        if (source[0] == 0xff)
            return "a source is itself a multicast address";
        return nullptr;
    }
    return "a source is no IP literal";
}

// What the property says of a multicast endpoint, or null when it holds.
const char *multicastEndpointFault(const HostPortSettings &endpoint)
{
    const QList<StreamPath> paths = streamPaths(endpoint);
    if (paths.isEmpty() || paths.size() > maximumStreamPaths)
        return "an endpoint has no path or more than two";
    for (const StreamPath &path : paths) {
        if (const char *fault = pathFault(path, endpoint.protocol))
            return fault;
    }
    if (paths.back().port != endpoint.port)
        return "the endpoint's port is not its last path's";
    if (paths.size() == 2 && paths.front() == paths.back())
        return "both paths are the same";
    return nullptr;
}

// Ends the run, with the endpoint shown, when an accepted endpoint breaks the property.
void checkAccepted(const HostPortSettings &endpoint, const char *road)
{
    const char *fault = isUnicastEndpoint(endpoint) ? webEndpointFault(endpoint) : multicastEndpointFault(endpoint);
    if (!fault)
        return;
    const auto shownText = [](const QString &text) { return QString::fromLatin1(text.toUtf8().toPercentEncoding(" :@[],.-")); };
    const std::string shown = QStringLiteral("%1 (%2): protocol \"%3\", port %4, host \"%5\"")
                                  .arg(QLatin1String(fault), QLatin1String(road), shownText(endpoint.protocol),
                                       QString::number(endpoint.port), shownText(endpoint.host))
                                  .toStdString();
    propertyBroken(shown.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString protocol = text.section(QLatin1Char(' '), 0, 0);
    const QString portText = text.section(QLatin1Char(' '), 1, 1);
    const QString host = text.section(QLatin1Char(' '), 2);
    bool isNumber = false;
    int port = portText.toInt(&isNumber);
    if (!isNumber)
        port = -1;

    const HostPortSettings endpoint{host, port, 5.0, protocol};
    if (isUsableEndpoint(endpoint))
        checkAccepted(endpoint, "the record");

    const QByteArray value = QUrl::toPercentEncoding(protocol + QStringLiteral("://") + host + QLatin1Char(':') + portText);
    const QUrl launchUrl(QStringLiteral("orvex://open?globalUrl=%1&failoverUrl=%1").arg(QString::fromLatin1(value)),
                         QUrl::TolerantMode);
    const LaunchUrl launch = readLaunchUrl(launchUrl, {}, 5.0, [](const QString &, const QString &) {});
    for (const Endpoint &read : launch.streams.entries())
        checkAccepted(endpointSettings(read), "the launch URL");
    return 0;
}
