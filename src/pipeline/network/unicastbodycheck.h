#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// What a body fetched over http or https for the unicast stream may be. A body that begins with
// "#EXTM3U" is an HLS playlist: at most playlistByteLimit bytes, whole within playlistTimeLimitMs,
// and every address it names (a URI line, a URI="…" attribute) relative or of the scheme http or
// https, so that a remote playlist never makes the viewer read a local file (file:), data of its
// own (data:) or anything else. Any other body is a segment of media: at most segmentByteLimit
// bytes. A plain class: one streaming thread feeds it, with the time now in ms on a steady clock.
class UnicastBodyCheck {
public:
    static constexpr std::int64_t playlistByteLimit = 4 * 1024 * 1024;
    static constexpr std::int64_t playlistTimeLimitMs = 20000;
    static constexpr std::int64_t segmentByteLimit = 64 * 1024 * 1024;
    // The time a server may send nothing at all, for any body.
    static constexpr int silenceLimitSeconds = 10;

    // A new body begins at nowMs.
    void begin(std::int64_t nowMs);
    // The next bytes of the body arrived at nowMs. Returns why the body is refused (English, for the
    // log and the status line; place names the server as a person may read it), or empty.
    QString feed(const char *data, std::size_t size, std::int64_t nowMs, const QString &place);
    // The body ended; why it is refused, or empty.
    QString finish(const QString &place);

private:
    enum class Kind { Unknown, Playlist, Segment };
    QString checkLine(const QByteArray &line, const QString &place) const;

    Kind m_kind = Kind::Unknown;
    std::int64_t m_beganMs = 0;
    std::int64_t m_bytes = 0;
    // The start of the body until its kind is known; then a playlist's line not yet ended.
    QByteArray m_pending;
};
