#pragma once

#include "pipeline/video/picturesizecheck.h"

#include <QSize>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QQmlEngine;

// What the window downloads (its images: the logo a launch URL names) comes from addresses that
// outside input chooses. The engine downloads web addresses only (a redirection to a local file is
// refused), and every download is bounded: at most downloadByteLimit bytes within
// downloadTimeLimitMs, and an image must tell its size before it is decoded and stay within
// pictureSideLimit pixels a side and picturePixelLimit pixels in all (the limits of every picture
// from outside, pipeline/video/picturesizecheck.h). A download past any of them
// is cancelled, and the image stays empty; its error, which the image writes to the log, reads
// "Download cancelled: " with the address and the reason.
constexpr qint64 downloadByteLimit = 1024 * 1024;
constexpr int downloadTimeLimitMs = 15000;

// GUI thread, before the first document is loaded. The engine's downloads then run through
// bounded replies (on the engine's image reader thread).
void boundWindowDownloads(QQmlEngine *engine);

// The same bounds for any download: network's answer to a GET of request, handed on only once it
// is complete, within byteLimit bytes and timeLimitMs; past either, the reply ends with
// OperationCanceledError and the "Download cancelled: " text. The reply is a child of network.
// GUI thread (network's).
QNetworkReply *boundedGet(QNetworkAccessManager *network, const QNetworkRequest &request, qint64 byteLimit,
                          int timeLimitMs);

// Why an image of this size is not decoded, or empty when it may be. An invalid size (the
// image does not tell it) is refused too.
QString pictureSizeRefusal(const QSize &size);
