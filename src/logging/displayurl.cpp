/*
 * Builds the shown text from the parsed parts of an address, adding each wanted part rather than
 * cutting out unwanted ones, so a part not named here cannot appear.
 */
#include "logging/displayurl.h"

namespace {
QString hostText(const QUrl &url)
{
    // QUrl gives an IPv6 host without brackets; they are put back so that its colons stay apart
    // from the port's.
    const QString host = url.host(QUrl::FullyEncoded);
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// The last segment of the path, without its parameters, after "…/" when earlier segments exist.
QString pathText(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        return QString();
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const int lastSlash = path.lastIndexOf(QLatin1Char('/'));
    const QString last = path.mid(lastSlash + 1).section(QLatin1Char(';'), 0, 0);
    // "/live.m3u8" has its last slash at 0 and gets no "…/"; "/a/live.m3u8" has it at 2 and does.
    const bool earlierSegments = lastSlash > 0;
    return (absolute ? QStringLiteral("/") : QString()) + (earlierSegments ? QStringLiteral("…/") : QString()) + last;
}
} // namespace

QString displayUrl(const QUrl &url)
{
    if (url.isEmpty())
        return QString();
    if (!url.isValid())
        return QStringLiteral("…");
    QString text;
    if (!url.scheme().isEmpty())
        text = url.scheme() + QLatin1Char(':');
    const QString path = pathText(url);
    if (!url.host().isEmpty() || path.startsWith(QLatin1Char('/'))) {
        text += QStringLiteral("//") + hostText(url);
        if (url.port() != -1)
            text += QLatin1Char(':') + QString::number(url.port());
    }
    return text + path;
}

QString displayUrl(const QString &url)
{
    return displayUrl(QUrl(url));
}
