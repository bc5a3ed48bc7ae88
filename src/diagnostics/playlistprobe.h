#pragma once

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

// What fetching a unicast endpoint's playlist gave.
struct PlaylistFigures {
    bool done = false;
    int httpStatus = 0;        // 0 without an answer
    qint64 bytes = 0;
    double seconds = 0;        // from the request to the end of the answer
    QString error;             // empty when the playlist came whole
    bool isPlaylist = false;   // an HLS playlist (it begins "#EXTM3U")
};

// Fetches a unicast endpoint's URL once, bounded as the window's downloads are (at most 1 MiB,
// within the time given and at most 15 s), following only redirections that are no less safe.
// GUI thread.
class PlaylistProbe : public QObject {
    Q_OBJECT
public:
    PlaylistProbe(const QString &url, int timeLimitMs, QObject *parent = nullptr);
    void start();
    const PlaylistFigures &figures() const { return m_figures; }

private:
    void finish(const QString &error);

    QString m_url;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    QByteArray m_start;
    PlaylistFigures m_figures;
};
