#pragma once

#include "config/endpoint.h"

#include <QHash>
#include <QList>
#include <QString>

// The ordered stream endpoints of every launch so far, with the one rule by which a newly named
// endpoint joins them: one that names the same stream as a listed endpoint (isSameStream) gives
// that endpoint its timeout and interfaces; any other is appended while the list holds fewer than
// maximumEndpoints, and refused after. Entries are never removed. A merge costs the same however
// long the list is. A plain value; any thread that owns it.
class EndpointList {
public:
    static constexpr int maximumEndpoints = 64;

    EndpointList() = default;
    // The endpoints in order, the first maximumEndpoints different streams of them.
    explicit EndpointList(const QList<Endpoint> &endpoints);

    // The index of the entry that now stands for endpoint, or -1 when the list is full. added,
    // when given, says whether it was appended.
    int merge(const Endpoint &endpoint, bool *added = nullptr);
    // The index of the entry of the same stream, or -1.
    int indexOf(const Endpoint &stream) const;
    // Gives every entry this timeout.
    void setTimeout(double seconds);

    const QList<Endpoint> &entries() const { return m_entries; }
    const Endpoint &at(int index) const { return m_entries.at(index); }
    bool contains(int index) const { return index >= 0 && index < m_entries.size(); }
    int size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool isFull() const { return m_entries.size() >= maximumEndpoints; }

private:
    QList<Endpoint> m_entries;
    // Each entry's index by the text that tells streams apart (isSameStream).
    QHash<QString, int> m_indexByStream;
};
