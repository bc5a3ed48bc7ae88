// The single-instance framing, over a real local connection to the primary: whatever bytes a
// secondary sends, in whatever pieces, a complete frame ("ORVX", a big-endian 32-bit length of at
// most 1 MiB, the payload) is delivered exactly once with its payload, and nothing else is
// delivered.
//
// Input: the low three bits of byte 0 give the number of pieces (1..8) in which the rest is sent;
// the connection is closed after the last piece.
#include "fuzzsupport.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QSet>
#include <QtEndian>

namespace {

constexpr int headerSize = 8;
constexpr quint32 maxPayload = 1024 * 1024;

struct Outcome {
    int deliveries = 0;
    int dropped = 0;
    QByteArray payload;
};

Outcome &outcome()
{
    static Outcome current;
    return current;
}

// The primary reports every connection it gives up as a warning of this form.
void countDroppedConnections(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("Local instance: dropped a connection")))
        ++outcome().dropped;
}

// The payload the primary must deliver for this stream of bytes, or a null array.
QByteArray expectedPayload(const QByteArray &stream)
{
    if (stream.size() < headerSize || !stream.startsWith("ORVX"))
        return {};
    const quint32 length = qFromBigEndian<quint32>(stream.constData() + 4);
    if (length > maxPayload || quint32(stream.size() - headerSize) < length)
        return {};
    return stream.mid(headerSize, int(length));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OrvexApp &app = fuzzApp();
    if (!app.isPrimary() || app.serverName().isEmpty())
        propertyBroken("the fuzz application is not a listening primary");
    qInstallMessageHandler(countDroppedConnections);
    QObject::connect(&app, &LocalInstanceApplication::receivedMessage, [](quint32 instanceId, const QByteArray &m) {
        static QSet<quint32> delivered;
        if (delivered.contains(instanceId))
            propertyBroken("a connection's message was delivered twice");
        delivered.insert(instanceId);
        ++outcome().deliveries;
        outcome().payload = m;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;   // a connection that sends nothing ends without a word
    OrvexApp &app = fuzzApp();
    const int pieces = (data[0] & 7) + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QByteArray expected = expectedPayload(stream);
    outcome() = Outcome();

    QLocalSocket secondary;
    secondary.connectToServer(app.serverName());
    if (!secondary.waitForConnected(1000))
        propertyBroken("cannot connect to the primary");
    const int pieceSize = (stream.size() + pieces - 1) / pieces;
    for (int offset = 0; offset < stream.size() && secondary.state() == QLocalSocket::ConnectedState;
         offset += pieceSize) {
        secondary.write(stream.mid(offset, pieceSize));
        secondary.flush();
        QCoreApplication::processEvents();
    }
    secondary.disconnectFromServer();

    // Every connection ends in a delivery or a warning, at the latest at the primary's deadline
    // for a whole frame (one second); a partial header may also end silently.
    const QDeadlineTimer deadline(3000);
    while (outcome().deliveries + outcome().dropped == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();

    if (expected.isNull()) {
        if (outcome().deliveries != 0)
            propertyBroken("something that is no complete frame was delivered");
    } else {
        if (outcome().deliveries != 1)
            propertyBroken("a complete frame was not delivered exactly once");
        if (outcome().payload != expected)
            propertyBroken("a frame was delivered with another payload");
    }
    return 0;
}
