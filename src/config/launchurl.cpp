// Reading a launch URL: the ordered stream endpoints, the viewer's options and the logs to write.
#include "config/launchurl.h"

#include "config/iniconfig.h"
#include "config/keydocument.h"
#include "config/streampaths.h"
#include "logging/displayurl.h"
#include "platform/platform.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace {
// A stream URL as the log names it: one that is no multicast endpoint (a unicast playlist, the
// window's own player's source) in the form displayUrl shows, since it may carry a password or a
// token; a multicast endpoint as written.
QString loggedStreamUrl(const QString &value)
{
    return isMulticastScheme(QUrl(value).scheme()) ? value : displayUrl(value);
}

// A value of the query as the log names it: the stream URLs as above, every other value as it is.
QString loggedValue(const QString &key, const QString &value)
{
    const bool streamKey = key == QLatin1String("globalUrl") || key == QLatin1String("failoverUrl");
    if (key == QLatin1String("keyUrl"))
        return displayUrl(QUrl(value));
    return streamKey ? loggedStreamUrl(value) : value;
}

// A failoverUrl that is no multicast stream: its host and port; a unicast one (an HLS playlist,
// say) also keeps its whole URL for the media player, and its port defaults to the scheme's.
HostPortSettings otherEndpoint(const QUrl &stream, const QString &value, double timeoutSeconds)
{
    if (!isUnicastScheme(stream.scheme()))
        return HostPortSettings{stream.host(), stream.port(-1), timeoutSeconds, stream.scheme()};
    return HostPortSettings{stream.host(), stream.port(defaultPortOf(stream.scheme())), timeoutSeconds, stream.scheme(), value};
}

// A launch names any number of items: so many are logged one by one, the rest counted in one line.
constexpr int itemsLoggedOneByOne = 100;

// What one launch left out of its endpoints.
struct LeftOut {
    int unusable = 0; // no pipeline could receive from them, or their address could not be read
    int forRoom = 0;  // the list was full
};

// Merges the endpoint into the launch's streams and notes it among the endpoints the launch
// names. An endpoint no pipeline could receive from, or whose address could not be read (why), is
// left out, with a warning for each of the first ones; one the full list has no room for is
// counted.
void appendStream(LaunchUrl &launch, const HostPortSettings &settings, const QString &value, LeftOut *leftOut,
                  QString why = QString())
{
    const std::optional<Endpoint> endpoint = why.isEmpty() ? readEndpoint(settings, &why) : std::nullopt;
    if (!endpoint) {
        if (++leftOut->unusable <= itemsLoggedOneByOne)
            qWarning() << "Stream endpoint not usable, left out: " << loggedStreamUrl(value) << "-" << why;
        return;
    }
    ++launch.namedCount;
    const int index = launch.streams.merge(*endpoint);
    if (index < 0)
        ++leftOut->forRoom;
    else if (!launch.firstNamed)
        launch.firstNamed = launch.streams.at(index);
}

// A stream URL's endpoint: its address (between "//" and the path, query or fragment) read as
// paths (streampaths.h). why receives the reason when the address is no such text.
HostPortSettings streamEndpoint(const QUrl &stream, const QString &value, double timeoutSeconds, QString *why)
{
    const int start = value.indexOf(QLatin1String("//"));
    const QString address = start < 0 ? QString() : value.mid(start + 2).section(QRegularExpression(QStringLiteral("[/?#]")), 0, 0);
    const QList<StreamPath> paths = parseStreamPaths(address, why);
    if (paths.isEmpty())
        return HostPortSettings{QString(), -1, timeoutSeconds, stream.scheme()};
    return HostPortSettings{pathsHost(paths), paths.last().port, timeoutSeconds, stream.scheme()};
}

} // namespace

namespace {

bool isSwitch(const QString &key)
{
    return key == QLatin1String("perfLog") || key == QLatin1String("appLog") || key == QLatin1String("gstLog")
           || key == QLatin1String("webinar_id") || key == QLatin1String("journal")
           || key == QLatin1String("audioLanguage") || key == QLatin1String("cc")
           || key == QLatin1String("timeShiftMinutes");
}
// A latency in whole milliseconds within the range a launch may fix, or none.
std::optional<int> readLatency(const QString &value)
{
    bool isNumber = false;
    const int ms = value.toInt(&isNumber);
    if (!isNumber || ms < 1 || ms > 10000)
        return std::nullopt;
    return ms;
}
} // namespace

LaunchUrl readLaunchUrl(const QUrl &url, const QList<Endpoint> &streams, double timeoutSeconds,
                        const LaunchSwitch &onSwitch)
{
    qDebug() << "parseUrlQuery(url): " << launchUrlForLog(url);
    LaunchUrl launch;
    if (!url.hasQuery()) {
        qCritical() << "url has no query part: " << launchUrlForLog(url);
        return launch;
    }
    launch.hasQuery = true;
    launch.streams = EndpointList(streams);
    launch.timeoutSeconds = timeoutSeconds;

    launch.items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);

    bool sawGlobalUrl = false;
    LeftOut leftOut;
    int itemCount = 0;
    for (const auto &item : qAsConst(launch.items)) {
        const QString &key = item.first;
        const QString &value = item.second;
        if (++itemCount <= itemsLoggedOneByOne)
            qDebug() << "Processing: " << key << " -> " << loggedValue(key, value);

        if (key == QLatin1String("globalUrl")) {
            sawGlobalUrl = true;
            const QUrl stream(value);
            if (isMulticastScheme(stream.scheme())) {
                QString why;
                const HostPortSettings endpoint = streamEndpoint(stream, value, launch.timeoutSeconds, &why);
                appendStream(launch, endpoint, value, &leftOut, why);
            } else {
                qDebug() << "Using native player with: " << loggedValue(key, value);
                launch.nativePlayerSource = value;
            }
        } else if (key == QLatin1String("failoverUrl")) {
            const QUrl stream(value);
            QString why;
            const HostPortSettings endpoint =
                isMulticastScheme(stream.scheme())
                    ? streamEndpoint(stream, value, launch.timeoutSeconds, &why)
                    : otherEndpoint(stream, value, launch.timeoutSeconds);
            if (!endpoint.host.isEmpty() && endpoint.port != -1)
                appendStream(launch, endpoint, value, &leftOut);
            else if (why.isEmpty())
                qWarning() << "failoverUrl arg not recognized format: " << loggedValue(key, value);
            else
                qWarning() << "failoverUrl arg not recognized format: " << loggedValue(key, value) << "-" << why;
        } else if (key == QLatin1String("trace")) {
            launch.trace = value;
        } else if (key == QLatin1String("timeout")) {
            bool isNumber = false;
            const double seconds = value.toDouble(&isNumber);
            // "inf" and "nan" read as numbers but are no timeout.
            if (isNumber && std::isfinite(seconds)) {
                launch.timeoutSeconds = seconds;
                launch.streams.setTimeout(seconds);
            } else {
                launch.timeoutSeconds = 0;
                qWarning() << "Bad timeout parameter: " << value << " - must be double, seconds.";
            }
        } else if (key == QLatin1String("multicastIface")) {
            const QString name = IniConfig().selectMulticastInterface(value, Platform::key());
            qDebug() << "Setting ORVEX_MULTICAST_INTERFACE to " << name;
            launch.multicastInterface = name;
        } else if (key == QLatin1String("failureMessageUrl")) {
            launch.failureMessageUrl = value;
        } else if (key == QLatin1String("keyUrl")) {
            launch.keyUrl = value;
        } else if (key == QLatin1String("maximumFailureCount")) {
            launch.maximumFailureCount = value.toInt(); // 0, no limit, when it is not a number
        } else if (key == QLatin1String("latency")) {
            if (const std::optional<int> ms = readLatency(value))
                launch.latencyMs = ms;
            else
                qWarning() << "Bad latency parameter: " << value << " - must be whole milliseconds, 1 to 10000.";
        } else if (key == QLatin1String("standby")) {
            if (value == QLatin1String("on") || value == QLatin1String("off"))
                launch.standby = value == QLatin1String("on");
            else
                qWarning() << "Bad standby parameter: " << value << " - must be on or off.";
        } else if (isSwitch(key)) {
            onSwitch(key, value);
        }
    }

    if (itemCount > itemsLoggedOneByOne)
        qDebug() << "Processed" << itemCount - itemsLoggedOneByOne << "more items, not logged one by one";
    if (leftOut.unusable > itemsLoggedOneByOne)
        qWarning() << leftOut.unusable - itemsLoggedOneByOne << "more stream endpoints not usable, left out";
    if (leftOut.forRoom > 0)
        qWarning() << leftOut.forRoom << "stream endpoints left out: the list holds at most"
                   << EndpointList::maximumEndpoints;
    if (!sawGlobalUrl)
        qCritical() << "url query has no globalUrl item";
    return launch;
}

QString launchUrlForLog(const QUrl &url)
{
    QStringList items;
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        items << item.first + QLatin1Char('=') + loggedValue(item.first, item.second);
    const QString place = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    return url.hasQuery() ? place + QLatin1Char('?') + items.join(QLatin1Char('&')) : place;
}

std::optional<double> readTimeShiftMinutes(const QString &value)
{
    constexpr double longest = 600;
    bool number = false;
    const double minutes = value.trimmed().toDouble(&number);
    if (!number || !(minutes >= 0 && minutes <= longest))
        return std::nullopt;
    return minutes;
}
