#pragma once

#include "config/keydocument.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <mutex>
#include <optional>

// The keys that the event's key service gave, for every pipeline of the process. The key service
// writes it on the GUI thread; the SRTP decoders' key requests read it on streaming threads, under
// its lock. Keys never leave memory: nothing here writes them anywhere.
class SrtpKeyring : public QObject {
    Q_OBJECT
public:
    // What one socket of an endpoint is to receive.
    struct Protection {
        bool encrypted = false; // through an SRTP decoder: no packet passes unauthenticated
        QList<SrtpKey> keys;    // empty while the key service has given none
    };

    // Whether a launch named a key service: from then on a stream counts as encrypted until the
    // service's document says it is not.
    bool serviceNamed() const;
    // host: the service's host, as the status line names it; address: its URL as the diagnostics
    // show it (keyServiceAddress).
    void nameService(const QString &host, const QString &address);
    QString serviceAddress() const;
    // The document the service answered with, fetched now.
    void setDocument(const KeyDocument &document, const QDateTime &fetched);
    // The service could not be reached or its answer was refused; the keys held stay.
    void setUnreachable(const QString &reason);

    // What the socket receiving group at port is to be (fallbackPort: the endpoint's own port,
    // whose keys a socket takes that the document does not list by its own). Any thread.
    Protection protectionFor(const QString &group, int port, int fallbackPort) const;
    // Whether the current document lists a stream at group and port; no while there is none.
    bool lists(const QString &group, int port) const;
    // Why the service cannot be reached, with its host: "the key service keys.example.org cannot be
    // reached: ..."; empty while its last answer came.
    QString unreachableCause() const;
    QDateTime lastFetched() const;
    bool hasDocument() const;
    // The rollover counter that last decrypted the stream at group and port, or the last one tried,
    // 0 when none was: a pipeline built again for the stream starts its search there. Any thread.
    quint32 rolloverHint(const QString &group, int port) const;
    void setRolloverHint(const QString &group, int port, quint32 roc);
    // A decoder reached its key's soft limit: the service is asked again. Any thread.
    void askForNewKeys();

signals:
    // GUI thread: the service is to be asked for its document again now.
    void newKeysWanted();
    // GUI thread: the keys of the streams listed changed; decoders holding older ones take the new
    // ones.
    void keysChanged();
    // GUI thread: the first document came, or one that lists other streams: which streams are
    // encrypted may have changed, and the pipeline is built again.
    void listingChanged();

private:
    mutable std::mutex m_mutex;
    QString m_serviceHost;
    QString m_serviceAddress;
    std::optional<KeyDocument> m_document;
    QDateTime m_lastFetched;
    QString m_unreachableReason;
    QHash<QString, quint32> m_rolloverHints; // by "group port"
};

// The process's keyring; lives until the process ends. GUI thread to write, any to read.
SrtpKeyring &srtpKeyring();
