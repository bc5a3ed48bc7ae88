/*
 * Fetches a playlist URL once and records how that went: bytes, time, HTTP status, error and
 * whether the content starts like a playlist. start() sends the request and arms a deadline; the
 * deadline, too much data and the end of the reply all lead to finish(), where the first to arrive
 * settles the figures. The content is counted and dropped, except for the few bytes that identify
 * it.
 */
#include "diagnostics/playlistprobe.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr int playlistMarkerBytes = 7; // "#EXTM3U"
// The bounds of the window's own downloads.
constexpr qint64 playlistByteLimit = 1024 * 1024;
constexpr int playlistTimeLimitMs = 15000;

// The failure in a few words. Qt's own texts may quote the URL, user, password and query included.
QString failureText(QNetworkReply *reply)
{
    // Without an HTTP answer the attribute is empty and toInt() gives 0, so the network error
    // decides. A status of 400 or more goes first, because it says more than the error Qt derives
    // from it.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("HTTP %1 %2")
            .arg(status)
            .arg(QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()));
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("no answer in time");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the TLS handshake failed");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("a redirection to a less safe address");
    default:
        return QStringLiteral("network error %1").arg(int(reply->error()));
    }
}
} // namespace

PlaylistProbe::PlaylistProbe(const QString &url, int timeLimitMs, QObject *parent) : QObject(parent), m_url(url)
{
    m_deadline.setSingleShot(true);
    // The caller may shorten the time limit but not extend it.
    m_deadline.setInterval(qMin(timeLimitMs, playlistTimeLimitMs));
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(QStringLiteral("no answer in time")); });
}

void PlaylistProbe::start()
{
    QNetworkRequest request{QUrl(m_url)};
    // Follows redirections, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_clock.start();
    m_deadline.start();
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray data = m_reply->readAll();
        m_figures.bytes += data.size();
        // The marker may arrive in pieces: after "#EXT" 3 more bytes are taken from the next
        // chunk, and later data is not kept.
        if (m_start.size() < playlistMarkerBytes)
            m_start += data.left(playlistMarkerBytes - m_start.size());
        // A reply of exactly 1048576 bytes still passes; one byte more ends the download.
        if (m_figures.bytes > playlistByteLimit)
            finish(QStringLiteral("more than %1 bytes").arg(playlistByteLimit));
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        finish(m_reply->error() == QNetworkReply::NoError ? QString() : failureText(m_reply));
    });
}

void PlaylistProbe::finish(const QString &error)
{
    // More than one ending can occur, such as the deadline and then the reply; the first result
    // stands.
    if (m_figures.done)
        return;
    m_figures.done = true;
    m_figures.error = error;
    m_figures.seconds = double(m_clock.elapsed()) / 1000.0;
    m_deadline.stop();
    if (m_reply) {
        m_figures.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // abort() emits finished at once, so the connections go first. The reply is deleted later
        // because this may run inside one of its own signals.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Judged after a failure too, from whatever had arrived; the marker must be the very first
    // bytes.
    m_figures.isPlaylist = m_start.startsWith("#EXTM3U");
}
