/*
 * Keeps stream endpoints in the order they were first named, with a hash from each stream's text
 * key to its position. The constructor and later callers both add through merge, which looks the
 * key up first and then updates or appends, so list and hash stay in step.
 */
#include "config/endpointlist.h"

namespace {
// Text that two endpoints share exactly when isSameStream holds.
QString streamKey(const Endpoint &endpoint)
{
    QString key = QString::number(int(endpoint.kind)) + QLatin1Char(' ') + endpoint.protocol + QLatin1Char(' ')
                  + endpoint.unicastUrl;
    for (const StreamPath &path : endpoint.paths)
        key += QLatin1Char(' ') + path.source + QLatin1Char('@') + path.group + QLatin1Char(':')
               + QString::number(path.port);
    return key;
}
} // namespace

EndpointList::EndpointList(const QList<Endpoint> &endpoints)
{
    for (const Endpoint &endpoint : endpoints)
        merge(endpoint);
}

int EndpointList::merge(const Endpoint &endpoint, bool *added)
{
    if (added)
        *added = false;
    const int known = indexOf(endpoint);
    if (known >= 0) {
        // Neither field is part of streamKey, so the hash stays valid.
        m_entries[known].timeoutSeconds = endpoint.timeoutSeconds;
        m_entries[known].interfaces = endpoint.interfaces;
        return known;
    }
    // Tested after the lookup, so a full list still updates known streams.
    if (isFull())
        return -1;
    // Before the append, the size is the new entry's index.
    m_indexByStream.insert(streamKey(endpoint), m_entries.size());
    m_entries.append(endpoint);
    if (added)
        *added = true;
    return m_entries.size() - 1;
}

int EndpointList::indexOf(const Endpoint &stream) const
{
    return m_indexByStream.value(streamKey(stream), -1);
}

void EndpointList::setTimeout(double seconds)
{
    for (Endpoint &entry : m_entries)
        entry.timeoutSeconds = seconds;
}
