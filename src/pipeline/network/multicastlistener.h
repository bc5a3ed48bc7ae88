#pragma once

#include "config/endpoint.h"
#include "pipeline/network/multicastsocket.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <vector>

// Listens, at little cost, for a multicast endpoint to send again while the viewer plays something
// else: per path of the endpoint, a socket of the program's own on the path's (first) port, joined
// where the endpoint's pipeline would join (the interfaces of ORVEX_MULTICAST_INTERFACE, the one
// sender of a source-specific path), counting datagrams without looking into them. Nothing is
// decoded. GUI thread.
class MulticastListener : public QObject {
    Q_OBJECT
public:
    explicit MulticastListener(QObject *parent = nullptr);

    // Starts listening on the endpoint afresh, delayMs from now. A socket that cannot be opened is
    // written to the log with the reason; its path is not heard.
    void listen(const Endpoint &endpoint, qint64 delayMs);
    void stop();
    bool isListening() const { return !m_paths.empty(); }
    quint64 datagrams() const { return m_datagrams; }

    // So many datagrams make a stream that sends again, not a stray packet.
    static constexpr quint64 datagramsOfAStream = 20;

signals:
    // The endpoint sends again; emitted once per listen().
    void heard();

private:
    struct Path {
        GSocketPtr socket;
        std::unique_ptr<QSocketNotifier> readable;
    };

    void open();
    void readDatagrams(GSocket *socket);

    Endpoint m_endpoint;
    QTimer m_delay;
    std::vector<Path> m_paths;
    QByteArray m_buffer;
    quint64 m_datagrams = 0;
};
