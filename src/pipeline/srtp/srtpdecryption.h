#pragma once

#include "config/streampaths.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/srtp/srtpkeyring.h"
#include "pipeline/stats/streamstatistics.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <gst/gst.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The reason a failure carries when a stream cannot be decrypted; the status line then reads
// "Cannot decrypt the stream from ...: " and what follows the prefix.
constexpr char decryptionFailurePrefix[] = "cannot decrypt: ";
// Dropped packets are written to the log at most this often.
constexpr qint64 failureLogIntervalMs = 5000;

// Why an encrypted endpoint shows nothing, decided from its decoders' packet counts: it fails
// once packets have arrived for the timeout and none passed authentication, or sooner (after a
// second) when all that arrived were plain packets, which an encrypted endpoint refuses. A plain
// value; the caller gives the time, in ms on one steady clock.
class DecryptionVerdict {
public:
    enum class Failure { None, KeyMismatch, Unencrypted };
    explicit DecryptionVerdict(qint64 timeoutMs) : m_timeoutMs(timeoutMs) {}
    // Totals so far: packets in, packets authenticated, packets in that were plain.
    Failure observe(qint64 nowMs, quint64 arrived, quint64 authenticated, quint64 plain);

private:
    qint64 m_timeoutMs;
    qint64 m_lastGoodMs = -1;       // when a packet last passed, or when watching began
    quint64 m_authenticated = 0;
    quint64 m_arrivedAtGood = 0;    // packets in at that moment
    quint64 m_plainAtGood = 0;
};

// An endpoint's SRTP decoders: one srtpdec for each socket the key service's document covers (each
// path's own, ahead of where the paths meet, so that each keeps its own replay window and a
// stranger's packets on one path fail there). A decoder takes its keys from the process's keyring
// (request-key), all of an endpoint's listed keys at once, told apart by MKI, so that the sender's
// move to its next key loses nothing; packets that fail authentication or the replay check are
// dropped and counted, a plain packet included. When the keys change, each decoder takes the new
// ones at its next packet, its streams' rollover counters kept. GUI thread, except the probes and
// key requests (streaming threads of the sockets), which go with it.
class SrtpDecryption : public QObject {
    Q_OBJECT
public:
    struct Socket; // one decoder with its counts and key requests
    // endpoint: the endpoint's address as a person reads it; timeoutMs: its source's timeout.
    SrtpDecryption(const QString &endpoint, qint64 timeoutMs);
    ~SrtpDecryption() override;

    // Whether the socket receiving group at port (fallbackPort: the endpoint's own) is to be
    // decrypted. Any thread.
    static bool isEncrypted(const QString &group, int port, int fallbackPort);
    // Whether any socket of an endpoint with these paths is to be decrypted: each path's stream,
    // and with sessions a second one (the audio of "fec") at its port + 2. Any thread.
    static bool isEncrypted(const QList<StreamPath> &paths, bool twoSessions);

    // Puts a decoder behind source, a udpsrc of pipeline whose caps become SRTP's (or SRTCP's):
    // returns the decoder's bin (owned by the pipeline), whose "src" pad carries what the socket's
    // would have, or null after logging. GUI thread, NULL state.
    GstElement *decrypt(GstElement *pipeline, GstElement *source, const QString &group, int port, int fallbackPort,
                      bool rtcp);
    // Takes a decoder that a pipeline description made, of an RTP socket.
    void adopt(GstElement *decoder, const QString &group, int port, int fallbackPort);
    // Starts the watch; failures are posted as errors of the first decoder.
    void start();
    bool isActive() const { return !m_sockets.empty(); }

    // The encryption figures of the statistics: "Encrypted (AES-128, key 2 of 2)" with the packets
    // the decoders dropped (failed authentication or replay check), or "Not encrypted" where there
    // are no decoders (decryption null included).
    static void fillFigures(const SrtpDecryption *decryption, StreamStatistics &figures);

private:
    // Keeps a decoder of a socket, with its key requests and counting probes.
    void attach(GstElement *decoder, const QString &group, int port, int fallbackPort, bool rtcp);
    void check();
    void takeNewKeys();
    // A stream joined late: its decoder tries the next rollover counter (RolloverSearch).
    void tryRollovers();
    QString encryptionText() const;
    qint64 failedPackets() const;

    QString m_endpoint;
    std::vector<std::unique_ptr<Socket>> m_sockets;
    qint64 m_timeoutMs;
    std::map<int, DecryptionVerdict> m_verdicts; // by session: its RTP port's offset from the endpoint's
    QElapsedTimer m_clock;
    QTimer m_timer;
    QTimer m_rolloverTimer;
    quint64 m_failuresLogged = 0;
    qint64 m_lastFailureLogMs = -failureLogIntervalMs;
    bool m_failed = false;
};
