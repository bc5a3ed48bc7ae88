/*
 * Judges an HTTP body while it arrives and gives the reason for refusing it, or an empty string.
 * begin() resets the state, feed() takes each piece and finish() handles what is left. The first
 * bytes settle whether the body is a playlist or a segment; a segment is then only counted, while
 * a playlist is cut into lines whose addresses are checked for their scheme. Text that does not
 * yet decide the kind or complete a line waits in m_pending for the next piece.
 */
#include "pipeline/network/unicastbodycheck.h"

#include <QList>

namespace {
const QByteArray playlistMark = QByteArrayLiteral("#EXTM3U");
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

QString mebibytes(std::int64_t bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// The scheme of an absolute address (RFC 3986: a letter, then letters, digits, "+", "-" or ".",
// then ":"), lower case; empty for a relative one, which takes the playlist's own scheme.
QByteArray schemeOf(const QByteArray &address)
{
    for (int i = 0; i < address.size(); ++i) {
        const char c = address.at(i);
        if (c == ':')
            return i > 0 ? address.left(i).toLower() : QByteArray();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return QByteArray();
    }
    return QByteArray();
}

// The addresses a playlist line names: the line itself, or a tag's URI attributes.
QList<QByteArray> addressesOf(const QByteArray &line)
{
    if (!line.startsWith('#'))
        return {line};
    QList<QByteArray> addresses;
    const QByteArray key = QByteArrayLiteral("URI=");
    // Finds the key anywhere in the tag, so also at the end of a longer attribute name, and more
    // than once in a line.
    for (int at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        int start = at + key.size();
        int end = -1;
        if (start < line.size() && line.at(start) == '"') {
            ++start;
            end = line.indexOf('"', start);
        } else {
            end = line.indexOf(',', start);
        }
        // Without a closing quote or comma the address runs to the end of the line.
        addresses.append(line.mid(start, end < 0 ? -1 : end - start).trimmed());
    }
    return addresses;
}
} // namespace

void UnicastBodyCheck::begin(std::int64_t nowMs)
{
    m_kind = Kind::Unknown;
    m_beganMs = nowMs;
    m_bytes = 0;
    m_pending.clear();
}

QString UnicastBodyCheck::feed(const char *data, std::size_t size, std::int64_t nowMs, const QString &place)
{
    // Counted before the kind is known, so the opening bytes weigh against either limit.
    m_bytes += std::int64_t(size);
    if (m_kind == Kind::Segment) {
        if (m_bytes > segmentByteLimit)
            return QStringLiteral("a segment from %1 is larger than %2").arg(place, mebibytes(segmentByteLimit));
        return QString();
    }
    if (m_bytes > playlistByteLimit && m_kind == Kind::Playlist)
        return QStringLiteral("the playlist from %1 is larger than %2").arg(place, mebibytes(playlistByteLimit));
    if (m_kind == Kind::Playlist && nowMs - m_beganMs > playlistTimeLimitMs)
        return QStringLiteral("the playlist from %1 took longer than %2 s to arrive")
            .arg(place)
            .arg(playlistTimeLimitMs / 1000);
    m_pending.append(data, int(size));
    if (m_kind == Kind::Unknown) {
        QByteArray start = m_pending;
        if (start.startsWith(byteOrderMark))
            start.remove(0, byteOrderMark.size());
        start = start.trimmed();
        // A byte order mark may be split between pieces: after its first two bytes nothing can be
        // decided yet.
        if (m_pending.size() < byteOrderMark.size() && byteOrderMark.startsWith(m_pending))
            return QString();
        // A short start is settled as soon as it departs from the mark: "<ht" is a segment, "#EX"
        // waits for more.
        if (start.size() < playlistMark.size() && !playlistMark.startsWith(start))
            m_kind = Kind::Segment;
        else if (start.size() >= playlistMark.size())
            m_kind = start.startsWith(playlistMark) ? Kind::Playlist : Kind::Segment;
        if (m_kind == Kind::Segment) {
            m_pending.clear();
            // Runs the segment's size test on the bytes already counted; a size of 0 keeps them
            // from counting twice.
            return feed(nullptr, 0, nowMs, place);
        }
        if (m_kind == Kind::Unknown)
            return QString();
    }
    int lineStart = 0;
    for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', lineStart)) {
        const QString refusal = checkLine(m_pending.mid(lineStart, end - lineStart), place);
        if (!refusal.isEmpty())
            return refusal;
        lineStart = end + 1;
    }
    // Keeps only the unfinished last line, so an address split between two pieces is checked
    // whole.
    m_pending.remove(0, lineStart);
    return QString();
}

QString UnicastBodyCheck::finish(const QString &place)
{
    if (m_kind == Kind::Segment)
        return QString();
    // The last line may end without a newline, and feed() checks only ended ones.
    const QString refusal = checkLine(m_pending, place);
    m_pending.clear();
    return refusal;
}

QString UnicastBodyCheck::checkLine(const QByteArray &line, const QString &place) const
{
    for (const QByteArray &address : addressesOf(line.trimmed())) {
        const QByteArray scheme = schemeOf(address);
        if (!scheme.isEmpty() && scheme != "http" && scheme != "https")
            return QStringLiteral("the playlist from %1 names a %2: address; only http and https addresses are played")
                .arg(place, QString::fromLatin1(scheme));
    }
    return QString();
}
