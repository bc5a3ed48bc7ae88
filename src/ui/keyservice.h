#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class SrtpKeyring;

// The key service's bounds: its document within keyServiceByteLimit bytes and keyServiceTimeLimitMs.
constexpr qint64 keyServiceByteLimit = 64 * 1024;
constexpr int keyServiceTimeLimitMs = 10000;

// Why the URL names no key service the viewer may ask, or empty when it does: an https URL with a
// host, or an http one on the loopback interface (for tests on one machine).
QString keyServiceRefusal(const QUrl &url);

// How long the document may be kept, from its Cache-Control header: its max-age, held between
// 10 s and 1 h, or 5 minutes where it gives none.
int documentLifetimeMs(const QByteArray &cacheControl);

// How long to wait before asking again after failures failed fetches in a row: 2 s, doubling, at
// most a minute.
int retryDelayMs(int failures);

// Fetches the event's key document over HTTPS, with the certificate checked against the system's
// trusted authorities as for the panels (no certificate error is ever ignored here), and keeps the
// keyring's keys up to date: again when the document's lifetime ends and when a decoder reaches
// a key's soft limit. A service that cannot be reached, or whose answer is refused, leaves the
// keys held and is asked again with growing pauses; each failure is written to the log. The keys
// go only to the keyring. GUI thread.
class KeyService : public QObject {
    Q_OBJECT
public:
    explicit KeyService(SrtpKeyring *keyring);

    // Asks the service at url from now on; a URL that keyServiceRefusal refuses is written to the
    // log and leaves the keyring waiting for keys that never come, so that no stream it should
    // have decrypted plays in the clear.
    void start(const QUrl &url);

private:
    void fetch();
    void answered(QNetworkReply *reply);
    void failed(const QString &reason);

    SrtpKeyring *m_keyring;
    QNetworkAccessManager m_network;
    QUrl m_url;
    QTimer m_next;
    QNetworkReply *m_reply = nullptr; // the fetch under way, a child of m_network
    int m_failures = 0;
};
