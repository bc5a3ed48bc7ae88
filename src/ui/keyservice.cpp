/*
 * Runs a loop of fetches on one single-shot timer to keep the keyring supplied. start() checks the
 * URL, fetch() sends one request, and answered() either hands the parsed document to the keyring
 * or goes to failed(); both outcomes start m_next, whose timeout calls fetch() again. m_reply is
 * non-null while a request is under way and keeps a second one from starting beside it. The
 * keyring's newKeysWanted cuts a wait short, and m_failures, the failures in a row, sets the
 * length of the next pause.
 */
#include "ui/keyservice.h"
#include "logging/displayurl.h"

#include "pipeline/srtp/srtpkeyring.h"
#include "ui/boundeddownloads.h"

#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {
// The floor keeps an answer with max-age=0 from being asked for again at once, without pause.
constexpr int shortestLifetimeMs = 10 * 1000;
constexpr int longestLifetimeMs = 60 * 60 * 1000;
constexpr int defaultLifetimeMs = 5 * 60 * 1000;
constexpr int firstRetryMs = 2000;
constexpr int longestRetryMs = 60 * 1000;

// Qt's network errors quote the URL they fetched; the key service's holds a token.
QString withoutSecrets(QString text, const QUrl &url)
{
    // The error text may quote the URL decoded or percent-encoded, with or without its user info,
    // so each of the four spellings is replaced.
    for (const QString &form : {url.toString(), url.toString(QUrl::RemoveUserInfo), QString::fromUtf8(url.toEncoded()),
                                QString::fromUtf8(url.toEncoded(QUrl::RemoveUserInfo))})
        text.replace(form, displayUrl(url));
    return text;
}
} // namespace

QString keyServiceRefusal(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("its URL names no host");
    if (url.scheme() == QLatin1String("https"))
        return {};
    if (url.scheme() == QLatin1String("http")) {
        const QHostAddress host(url.host());
        if (host.isLoopback() || url.host() == QLatin1String("localhost"))
            return {};
        return QStringLiteral("its URL is plain http, not https");
    }
    return QStringLiteral("its URL is not https");
}

int documentLifetimeMs(const QByteArray &cacheControl)
{
    // The name must stand at the start or after a comma or space, so that a longer name ending in
    // "max-age" does not match; the value may be quoted.
    static const QRegularExpression maxAge(QStringLiteral("(?:^|[,\\s])max-age\\s*=\\s*\"?(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = maxAge.match(QString::fromLatin1(cacheControl));
    if (!match.hasMatch())
        return defaultLifetimeMs;
    const QString seconds = match.captured(1);
    // More than nine digits count as the longest lifetime without being converted, so the product
    // cannot overflow. "max-age=5" gives 5000 ms, raised to 10000; "max-age=600" gives 600000 as
    // it is.
    const qint64 ms = seconds.size() > 9 ? longestLifetimeMs : seconds.toLongLong() * 1000;
    return int(qBound<qint64>(shortestLifetimeMs, ms, longestLifetimeMs));
}

int retryDelayMs(int failures)
{
    qint64 delay = firstRetryMs;
    // One failure gives 2 s, two 4 s, five 32 s; the sixth reaches 64 s, cut to 60 s below.
    // Stopping at the limit also keeps a long run of failures from overflowing the delay.
    for (int i = 1; i < failures && delay < longestRetryMs; ++i)
        delay *= 2;
    return int(qMin<qint64>(delay, longestRetryMs));
}

KeyService::KeyService(SrtpKeyring *keyring) : m_keyring(keyring)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &KeyService::fetch);
    connect(keyring, &SrtpKeyring::newKeysWanted, this, [this] {
        if (!m_reply && m_url.isValid())
            fetch();
    });
}

void KeyService::start(const QUrl &url)
{
    m_keyring->nameService(url.host().isEmpty() ? QStringLiteral("(none)") : url.host(), displayUrl(url));
    const QString refusal = keyServiceRefusal(url);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Key service" << displayUrl(url) << "refused:" << refusal;
        m_url.clear();
        m_keyring->setUnreachable(refusal);
        return;
    }
    qDebug().noquote() << "Key service:" << displayUrl(url);
    m_url = url;
    m_failures = 0;
    if (m_reply) {
        // Disconnected first, because abort() emits finished at once: the dropped fetch would
        // otherwise count as a failure of the new URL.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    fetch();
}

void KeyService::fetch()
{
    if (m_reply || !m_url.isValid())
        return;
    // A fetch asked for by the keyring may come during a wait; the pending timeout is dropped,
    // since the outcome of this fetch sets the next one.
    m_next.stop();
    QNetworkRequest request(m_url);
    // A redirect from https to http is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/sdp");
    m_reply = boundedGet(&m_network, request, keyServiceByteLimit, keyServiceTimeLimitMs);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void KeyService::answered(QNetworkReply *reply)
{
    reply->deleteLater();
    // Only the current fetch may change the state; a reply that has been replaced is just deleted.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError)
        return failed(withoutSecrets(reply->errorString(), m_url));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other success codes, such as 204, are no network error but bring no key document either.
    if (status != 200)
        return failed(QStringLiteral("it answered HTTP %1").arg(status));
    QString why;
    const std::optional<KeyDocument> document = parseKeyDocument(reply->readAll(), &why);
    if (!document)
        return failed(QStringLiteral("its answer is refused: %1").arg(why));
    const int lifetimeMs = documentLifetimeMs(reply->rawHeader("Cache-Control"));
    qDebug().noquote() << "Key service" << displayUrl(m_url) << "gave keys for" << document->streams.size()
             << "stream(s); asking again in" << lifetimeMs / 1000 << "s";
    m_failures = 0;
    m_keyring->setDocument(*document, QDateTime::currentDateTimeUtc());
    m_next.start(lifetimeMs);
}

void KeyService::failed(const QString &reason)
{
    ++m_failures;
    const int delayMs = retryDelayMs(m_failures);
    qWarning().noquote() << "Key service" << displayUrl(m_url) << "cannot be reached:" << reason
               << "- the keys held stay; asking again in" << delayMs / 1000 << "s";
    m_keyring->setUnreachable(reason);
    m_next.start(delayMs);
}
