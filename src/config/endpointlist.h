#pragma once

#include "config/hostportsettings.h"

#include <QList>
#include <QString>

// The ordered stream endpoints of every launch so far, with the one rule by which a newly named
// endpoint joins them: an endpoint that no pipeline could receive from is refused; one that names
// the same stream as a listed endpoint (isSameStream) gives that endpoint its timeout; any other is
// appended. Entries are never removed. A plain value; any thread that owns it.
class EndpointList {
public:
    EndpointList() = default;
    // The usable endpoints of the list, in order.
    explicit EndpointList(const QList<HostPortSettings> &endpoints);

    // The index of the entry that now stands for endpoint, or -1 when it is refused; why, when
    // given, receives the reason it is refused. added, when given, says whether it was appended.
    int merge(const HostPortSettings &endpoint, QString *why = nullptr, bool *added = nullptr);
    // The index of the entry of the same stream, or -1.
    int indexOf(const HostPortSettings &stream) const;
    // Gives every entry this timeout.
    void setTimeout(double seconds);

    const QList<HostPortSettings> &entries() const { return m_entries; }
    const HostPortSettings &at(int index) const { return m_entries.at(index); }
    bool contains(int index) const { return index >= 0 && index < m_entries.size(); }
    int size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<HostPortSettings> m_entries;
};
