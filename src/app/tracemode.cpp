// Packet-trace mode: counts the datagrams arriving for one multicast group and port, without GStreamer.
#include "app/orvexapp.h"

#include <QDebug>
#include <QHostAddress>
#include <QQmlApplicationEngine>
#include <QTimer>

namespace {
// Datagrams handled in one pass; the rest wait for the next turn of the event loop, so a flood
// cannot stall the window.
constexpr int datagramsPerPass = 256;
} // namespace

// The engine lives on this function's stack, and exec() does not return until the event loop ends,
// so m_engine points at a live object for the whole run. It is cleared before the engine is
// destroyed.
void OrvexApp::runTraceMode()
{
    QQmlApplicationEngine engine;
    const QUrl url(QStringLiteral("qrc:/trace.qml"));
    qDebug() << "Instantiate QQmlApplicationEngine";
    qDebug() << "Load root qml file from " << url;
    engine.load(url);
    m_engine = &engine;

    qDebug() << "Splitting the trace: " << m_trace;
    // Splitting at every colon means an IPv6 literal gives more than two parts and takes the
    // invalid branch; the window still opens.
    const QStringList parts = m_trace.split(QLatin1Char(':'));
    if (parts.size() == 2) {
        const QHostAddress group(parts.at(0));
        const auto port = static_cast<quint16>(parts.at(1).toInt(nullptr, 10));
        // The socket must be bound before it can join a group, and bound to IPv4 to join an IPv4
        // one. ShareAddress lets other programs listen on the same port.
        m_traceSocket.bind(QHostAddress::AnyIPv4, port, QAbstractSocket::ShareAddress);
        m_traceSocket.joinMulticastGroup(group);
        connect(&m_traceSocket, &QUdpSocket::readyRead, this, &OrvexApp::processPendingDatagrams);
    } else {
        qDebug() << "Invalid trace, needs to be trace=239.0.0.1:1234";
    }

    exec();
    m_traceSocket.close();
    m_engine = nullptr;
}

void OrvexApp::processPendingDatagrams()
{
    m_qmlLoaded = true;
    qDebug() << "Inside process pending datagrams";
    QByteArray datagram;
    for (int handled = 0; m_traceSocket.hasPendingDatagrams(); ++handled) {
        if (handled == datagramsPerPass) {
            // With 600 datagrams waiting, the passes handle 256, 256 and 88.
            QTimer::singleShot(0, this, &OrvexApp::processPendingDatagrams);
            return;
        }
        // pendingDatagramSize gives -1 when nothing is waiting, which resize must not see.
        datagram.resize(qMax<qint64>(m_traceSocket.pendingDatagramSize(), 0));
        QHostAddress sender;
        quint16 senderPort = 0;
        m_traceSocket.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        const QString text = QStringLiteral("Got packet #") + QString::number(m_packetCount)
                             + QStringLiteral(" from: ") + sender.toString();
        setQmlValue(QStringLiteral("packet"), text, false);
        ++m_packetCount;
    }
}
