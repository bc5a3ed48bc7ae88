#include <gio/gio.h>

#include "pipeline/network/multicastlistener.h"

#include "config/streampaths.h"

#include <QDebug>

namespace {
// Room for the largest datagram: a shorter read is an error on some systems.
constexpr int largestDatagram = 65536;
} // namespace

MulticastListener::MulticastListener(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &MulticastListener::open);
}

void MulticastListener::listen(const Endpoint &endpoint, qint64 delayMs)
{
    stop();
    m_endpoint = endpoint;
    if (delayMs > 0)
        qDebug() << "Listening for multicast on" << endpointAddress(endpoint) << "in" << delayMs / 1000 << "s";
    m_delay.start(int(qMax<qint64>(0, delayMs)));
}

void MulticastListener::stop()
{
    m_delay.stop();
    if (!m_paths.empty())
        qDebug() << "No longer listening for multicast on" << endpointAddress(m_endpoint);
    m_paths.clear();
    m_datagrams = 0;
}

void MulticastListener::open()
{
    for (const StreamPath &path : m_endpoint.paths) {
        QString why;
        GSocketPtr socket = openMulticastSocket(path.source, path.group, path.port, m_endpoint.interfaces, &why);
        if (!socket) {
            qWarning() << "Cannot listen for multicast on" << path.group << "port" << path.port << ":" << why;
            continue;
        }
        g_socket_set_blocking(socket.get(), FALSE);
        auto readable = std::make_unique<QSocketNotifier>(qintptr(g_socket_get_fd(socket.get())), QSocketNotifier::Read);
        GSocket *raw = socket.get();
        connect(readable.get(), &QSocketNotifier::activated, this, [this, raw] { readDatagrams(raw); });
        m_paths.push_back({std::move(socket), std::move(readable)});
    }
    if (!m_paths.empty())
        qDebug() << "Listening for multicast on" << endpointAddress(m_endpoint);
}

void MulticastListener::readDatagrams(GSocket *socket)
{
    if (m_buffer.isEmpty())
        m_buffer.resize(largestDatagram);
    const quint64 before = m_datagrams;
    // Until the socket has nothing more to read (or an error, which says the same here).
    while (g_socket_receive(socket, m_buffer.data(), gsize(m_buffer.size()), nullptr, nullptr) >= 0)
        ++m_datagrams;
    if (before < datagramsOfAStream && m_datagrams >= datagramsOfAStream) {
        qDebug() << "Multicast heard on" << endpointAddress(m_endpoint) << ":" << m_datagrams << "datagrams";
        // From the event loop: a receiver that stops the listener would otherwise delete the
        // notifier that runs this. Unless the listener was stopped meanwhile.
        QMetaObject::invokeMethod(
            this, [this] { if (m_datagrams >= datagramsOfAStream) emit heard(); }, Qt::QueuedConnection);
    }
}
