#pragma once

#include "config/hostportsettings.h"

#include <QObject>
#include <QUdpSocket>

// Listens, at little cost, for a multicast endpoint to send again: a plain socket joined to its
// group on its (first) port, counting datagrams without looking at them. GUI thread.
class MulticastListener : public QObject {
    Q_OBJECT
public:
    explicit MulticastListener(QObject *parent = nullptr);

    // Starts listening afresh on the endpoint; false, with the reason in the log, when the socket
    // cannot be bound or joined.
    bool listen(const HostPortSettings &endpoint);
    void stop();
    bool isListening() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint64 datagrams() const { return m_datagrams; }

    // So many datagrams in a row make a stream that sends again, not a stray packet.
    static constexpr quint64 datagramsOfAStream = 20;

signals:
    // The endpoint sends again; emitted once per listen().
    void receiving();

private:
    void readDatagrams();

    QUdpSocket m_socket;
    HostPortSettings m_endpoint;
    quint64 m_datagrams = 0;
};
