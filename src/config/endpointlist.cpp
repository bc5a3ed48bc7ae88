#include "config/endpointlist.h"

#include "config/streampaths.h"

EndpointList::EndpointList(const QList<HostPortSettings> &endpoints)
{
    for (const HostPortSettings &endpoint : endpoints) {
        if (isUsableEndpoint(endpoint))
            m_entries.append(endpoint);
    }
}

int EndpointList::merge(const HostPortSettings &endpoint, QString *why, bool *added)
{
    if (added)
        *added = false;
    if (!isUsableEndpoint(endpoint, why))
        return -1;
    const int known = indexOf(endpoint);
    if (known >= 0) {
        m_entries[known].timeoutSeconds = endpoint.timeoutSeconds;
        return known;
    }
    m_entries.append(endpoint);
    if (added)
        *added = true;
    return m_entries.size() - 1;
}

int EndpointList::indexOf(const HostPortSettings &stream) const
{
    for (int index = 0; index < m_entries.size(); ++index) {
        if (isSameStream(m_entries.at(index), stream))
            return index;
    }
    return -1;
}

void EndpointList::setTimeout(double seconds)
{
    for (HostPortSettings &entry : m_entries)
        entry.timeoutSeconds = seconds;
}
