/*
 * Detects that a multicast group is sending by counting the datagrams that reach a socket joined
 * to it. listen() resets, checks the endpoint, binds and joins; after that readyRead drives
 * readDatagrams(), which emits receiving() once the count reaches the threshold. The count is what
 * keeps the signal single, and stop() rearms it by zeroing the count.
 */
#include "pipeline/multicastlistener.h"

#include <QDebug>
#include <QNetworkInterface>

MulticastListener::MulticastListener(QObject *parent) : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &MulticastListener::readDatagrams);
}

bool MulticastListener::listen(const HostPortSettings &endpoint)
{
    // A bound socket cannot be bound again, and datagrams of the previous endpoint must not count
    // for this one.
    stop();
    m_endpoint = endpoint;
    const QHostAddress group(endpoint.host);
    // QHostAddress resolves no names, so a host name ends here too. The port check protects the
    // cast below, where 65537 would become 1.
    if (!group.isMulticast() || endpoint.port <= 0 || endpoint.port > 65535) {
        qWarning() << "Cannot listen for" << endpoint.host << endpoint.port << "- not a multicast group and port";
        return false;
    }
    const QHostAddress any = group.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                               : QHostAddress::AnyIPv4;
    // Shared with the stream's own socket, which binds the same port once the stream plays again.
    if (!m_socket.bind(any, quint16(endpoint.port), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning() << "Cannot listen for" << endpoint.host << endpoint.port << "-" << m_socket.errorString();
        return false;
    }
    // The FEC pipeline joins on the interface named for it; so does this socket.
    const QString named = qEnvironmentVariable("ORVEX_MULTICAST_INTERFACE");
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(named);
    const bool joined = endpoint.protocol == QLatin1String("fec") && interface.isValid()
                            ? m_socket.joinMulticastGroup(group, interface)
                            : m_socket.joinMulticastGroup(group);
    if (!joined) {
        // Logged before close(), which clears the error string. Without the close the socket would
        // stay bound and isListening() would say true.
        qWarning() << "Cannot listen for" << endpoint.host << endpoint.port << "-" << m_socket.errorString();
        m_socket.close();
        return false;
    }
    qDebug() << "Listening for multicast on" << endpoint.host << endpoint.port;
    return true;
}

void MulticastListener::stop()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.close();
    m_datagrams = 0;
}

void MulticastListener::readDatagrams()
{
    const quint64 before = m_datagrams;
    // Drains the socket, since readyRead is not emitted again while a datagram is left pending.
    // Reading zero bytes discards the whole datagram.
    while (m_socket.hasPendingDatagrams()) {
        m_socket.readDatagram(nullptr, 0);
        ++m_datagrams;
    }
    // True only for the call that crosses the threshold: from 18 to 23 emits, from 23 on stays
    // silent.
    if (before < datagramsOfAStream && m_datagrams >= datagramsOfAStream)
        emit receiving();
}
