// The endpoint check, given any endpoint text, directly and through the launch URL's reader:
// whatever it accepts names, on every path, a host that is an IP literal (a multicast group of the
// source's family where a source is named, the source itself a unicast literal) or a DNS name of
// letters, digits, '-' and '.' only, and ports from 1 to 65535 (four of them for "fec").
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

bool isDnsName(const QString &text)
{
    if (text.isEmpty() || text.size() > 253)
        return false;
    for (const QChar c : text) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                             || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!allowed)
            return false;
    }
    return true;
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

// Ends the run, with the endpoint shown, when an accepted endpoint breaks the property.
void checkAccepted(const HostPortSettings &endpoint, const char *road)
{
    const QList<StreamPath> paths = streamPaths(endpoint);
    const char *fault = nullptr;
    if (paths.isEmpty() || paths.size() > maximumStreamPaths)
        fault = "an endpoint has no path or more than two";
    for (const StreamPath &path : paths) {
        if (!fault)
            fault = pathFault(path, endpoint.protocol);
    }
    if (!fault && paths.back().port != endpoint.port)
        fault = "the endpoint's port is not its last path's";
    if (!fault && paths.size() == 2 && paths.front() == paths.back())
        fault = "both paths are the same";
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
    for (const HostPortSettings &read : launch.streams.entries())
        checkAccepted(read, "the launch URL");
    return 0;
}
