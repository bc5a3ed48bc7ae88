// Reading a launch URL: the ordered stream endpoints, the viewer's options and the logs to write.
#include "app/orvexapp.h"
#include "config/iniconfig.h"
#include "config/streampaths.h"
#include "platform/platform.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace {
bool isStreamProtocol(const QString &scheme)
{
    return scheme == QLatin1String("fec") || scheme == QLatin1String("rtp")
           || scheme == QLatin1String("passthrough");
}

// Appends a usable endpoint unless one of the same protocol, host and port is listed, which then
// takes the new timeout, and notes it among the endpoints this launch names. An endpoint no
// pipeline could receive from is left out, with a warning.
void appendStream(QList<HostPortSettings> &streams, QList<HostPortSettings> &named, const HostPortSettings &endpoint,
                  const QString &value, QString why = QString())
{
    if (!why.isEmpty() || !isUsableEndpoint(endpoint, &why)) {
        qWarning() << "Stream endpoint not usable, left out: " << value << "-" << why;
        return;
    }
    for (HostPortSettings &known : streams) {
        if (isSameStream(known, endpoint)) {
            known.timeoutSeconds = endpoint.timeoutSeconds;
            named.append(known);
            return;
        }
    }
    streams.append(endpoint);
    named.append(endpoint);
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

void OrvexApp::parseUrlQuery(const QString &url)
{
    qDebug() << "OrvexApp::parseUrlQuery(" << url << ")";
    parseUrlQuery(QUrl(url, QUrl::TolerantMode));
}

void OrvexApp::parseUrlQuery(const QUrl &url)
{
    qDebug() << "parseUrlQuery(url): " << url.toString();
    if (!url.hasQuery()) {
        qCritical() << "url has no query part: " << url;
        return;
    }

    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    qDebug() << "Query url items: " << items;

    bool sawGlobalUrl = false;
    QList<HostPortSettings> named; // the stream endpoints of this launch URL, in order
    for (const auto &item : items) {
        const QString &key = item.first;
        const QString &value = item.second;
        qDebug() << "Processing: " << key << " -> " << value;
        m_properties.insert(key, value);

        if (key == QLatin1String("globalUrl")) {
            sawGlobalUrl = true;
            const QUrl stream(value);
            if (isStreamProtocol(stream.scheme())) {
                QString why;
                const HostPortSettings endpoint = streamEndpoint(stream, value, m_timeoutSeconds, &why);
                appendStream(m_streams, named, endpoint, value, why);
            } else {
                qDebug() << "Using native player with: " << value;
                m_nativePlayerSource = value;
            }
        } else if (key == QLatin1String("failoverUrl")) {
            const QUrl stream(value);
            QString why;
            const HostPortSettings endpoint =
                isStreamProtocol(stream.scheme())
                    ? streamEndpoint(stream, value, m_timeoutSeconds, &why)
                    : HostPortSettings{stream.host(), stream.port(-1), m_timeoutSeconds, stream.scheme()};
            if (!endpoint.host.isEmpty() && endpoint.port != -1)
                appendStream(m_streams, named, endpoint, value);
            else if (why.isEmpty())
                qWarning() << "failoverUrl arg not recognized format: " << value;
            else
                qWarning() << "failoverUrl arg not recognized format: " << value << "-" << why;
        } else if (key == QLatin1String("trace")) {
            m_trace = value;
        } else if (key == QLatin1String("timeout")) {
            bool isNumber = false;
            const double seconds = value.toDouble(&isNumber);
            // "inf" and "nan" read as numbers but are no timeout.
            if (isNumber && std::isfinite(seconds)) {
                m_timeoutSeconds = seconds;
                for (HostPortSettings &stream : m_streams)
                    stream.timeoutSeconds = seconds;
            } else {
                m_timeoutSeconds = 0;
                qWarning() << "Bad timeout parameter: " << value << " - must be double, seconds.";
            }
        } else if (key == QLatin1String("perfLog")) {
            emit perfLogSignal();
        } else if (key == QLatin1String("multicastIface")) {
            const QString name = IniConfig().selectMulticastInterface(value, Platform::key());
            qDebug() << "Setting ORVEX_MULTICAST_INTERFACE to " << name;
            if (name.isEmpty())
                qunsetenv("ORVEX_MULTICAST_INTERFACE");
            else
                qputenv("ORVEX_MULTICAST_INTERFACE", name.toUtf8());
        } else if (key == QLatin1String("failureMessageUrl")) {
            m_failureMessageUrl = value;
        } else if (key == QLatin1String("maximumFailureCount")) {
            m_maximumFailureCount = value.toInt(); // 0, no limit, when it is not a number
        } else if (key == QLatin1String("appLog")) {
            emit appLogSignal();
        } else if (key == QLatin1String("gstLog")) {
            emit gstLogSignal(value);
        } else if (key == QLatin1String("webinar_id")) {
            emit webinarIdSignal(value);
        }
    }

    if (!sawGlobalUrl)
        qCritical() << "url query has no globalUrl item";

    for (const HostPortSettings &stream : qAsConst(m_streams))
        emit addHostPortSettings(stream.host, stream.port, stream.timeoutSeconds, stream.protocol);
    if (!named.isEmpty())
        emit currentEndpointChosen(named.first().host, named.first().port, named.first().protocol);

    pushQmlValues();

    qDebug() << "Restarting pipeline";
    emit restartPipeline();
}
