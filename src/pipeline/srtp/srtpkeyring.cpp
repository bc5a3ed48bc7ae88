/*
 * Keeps the last key document, with the service's name, fetch time and failure reason, behind one
 * mutex, and answers from it whether a socket decrypts and with which keys. setDocument compares
 * and stores under the lock and emits after it; askForNewKeys touches none of the guarded fields.
 * Rollover hints stand beside the document and outlast its replacement.
 */
#include "pipeline/srtp/srtpkeyring.h"

bool SrtpKeyring::serviceNamed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_serviceHost.isEmpty();
}

void SrtpKeyring::nameService(const QString &host, const QString &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serviceHost = host;
    m_serviceAddress = address;
}

QString SrtpKeyring::serviceAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serviceAddress;
}

// Streams are compared by position, so the same streams in another order count as a new listing. A
// moved listing ends the loop and wins over changed keys: at most one signal goes out, and none
// for an identical document.
void SrtpKeyring::setDocument(const KeyDocument &document, const QDateTime &fetched)
{
    bool listingMoved = false;
    bool keysMoved = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listingMoved = !m_document || m_document->streams.size() != document.streams.size();
        for (int i = 0; !listingMoved && i < document.streams.size(); ++i) {
            const KeyedStream &held = m_document->streams.at(i);
            const KeyedStream &given = document.streams.at(i);
            listingMoved = held.address != given.address || held.port != given.port;
            keysMoved = keysMoved || held.keys != given.keys;
        }
        m_document = document;
        m_lastFetched = fetched;
        m_unreachableReason.clear();
    }
    // The lock is released by here: std::mutex is not recursive, and a directly connected slot
    // that asks the keyring for keys would block.
    if (listingMoved)
        emit listingChanged();
    else if (keysMoved)
        emit keysChanged();
}

void SrtpKeyring::setUnreachable(const QString &reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unreachableReason = reason;
}

SrtpKeyring::Protection SrtpKeyring::protectionFor(const QString &group, int port, int fallbackPort) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_serviceHost.isEmpty())
        return {};
    if (!m_document)
        return {true, {}};
    QList<SrtpKey> keys = m_document->keysFor(group, port);
    // An unlisted port 5002 takes the keys of fallback port 5000 in the same group.
    if (keys.isEmpty())
        keys = m_document->keysFor(group, fallbackPort);
    return {!keys.isEmpty(), keys};
}

bool SrtpKeyring::lists(const QString &group, int port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_document && !m_document->keysFor(group, port).isEmpty();
}

QString SrtpKeyring::unreachableCause() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_unreachableReason.isEmpty())
        return {};
    return QStringLiteral("the key service %1 cannot be reached: %2").arg(m_serviceHost, m_unreachableReason);
}

QDateTime SrtpKeyring::lastFetched() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFetched;
}

bool SrtpKeyring::hasDocument() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_document.has_value();
}

quint32 SrtpKeyring::rolloverHint(const QString &group, int port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rolloverHints.value(group + QLatin1Char(' ') + QString::number(port));
}

void SrtpKeyring::setRolloverHint(const QString &group, int port, quint32 roc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rolloverHints.insert(group + QLatin1Char(' ') + QString::number(port), roc);
}

void SrtpKeyring::askForNewKeys()
{
    QMetaObject::invokeMethod(this, [this] { emit newKeysWanted(); }, Qt::QueuedConnection);
}

SrtpKeyring &srtpKeyring()
{
    // Built by the first call, and a QObject belongs to the thread that builds it: askForNewKeys'
    // queued signal is emitted there, so the GUI thread has to call first.
    static SrtpKeyring keyring;
    return keyring;
}
