#pragma once

#include <QString>
#include <QUrl>

// The one form in which an address is shown to a person: on screen, in the statistics, in the
// diagnostics report and in the log. Scheme, host, port and the last path segment without its
// ";parameters"; earlier segments are written "…". Never the user, the password, the query, the
// fragment or an earlier segment: any of them may hold a token, and nothing here can tell which.
//
//   http://alice:pw@example.com:8080/auth/SECRET/live.m3u8;jsessionid=X?token=Y#t
//     -> http://example.com:8080/…/live.m3u8
//
// The segment keeps its percent-encoding, so the text holds no control character or space. An
// address that cannot be read at all is shown as "…" alone, the same in every language. Any thread.
QString displayUrl(const QUrl &url);
QString displayUrl(const QString &url);
