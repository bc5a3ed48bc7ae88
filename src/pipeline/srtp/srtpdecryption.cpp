/*
 * Runs an endpoint's SRTP decoders and decides when decryption has failed. decrypt or adopt hands
 * a decoder to attach, which ties a Socket to it by signals and pad probes; start then sets the
 * timers going. On the streaming threads the probes count packets and requestKey answers with the
 * keyring's keys. On the GUI thread check feeds the counts to one DecryptionVerdict per session
 * and posts an error, while tryRollovers and takeNewKeys store rollover counters and clear the
 * decoders' keys, so that requestKey is called again. The packet counts shared by the threads are
 * atomic; the rollover map has a mutex.
 */
#include "pipeline/srtp/srtpdecryption.h"

#include "pipeline/gst/bytecounter.h"
#include "pipeline/srtp/srtppackets.h"

#include <QDebug>
#include <algorithm>
#include <map>
#include <mutex>

namespace {
constexpr int checkIntervalMs = 250;
// A late joiner tries one rollover counter after another this often (RolloverSearch).
constexpr int rolloverTryIntervalMs = 40;
constexpr qint64 plainRefusalMs = 1000;
constexpr quint64 plainRefusalPackets = 10;
const char *cipherNick(SrtpSuite suite)
{
    return cipherName(suite) == QLatin1String("AES-256") ? "aes-256-icm" : "aes-128-icm";
}

const char *authenticationNick(SrtpSuite suite)
{
    return authenticationTagBytes(suite) == 4 ? "hmac-sha1-32" : "hmac-sha1-80";
}

GstBuffer *bufferOf(const QByteArray &bytes)
{
    return gst_buffer_new_memdup(bytes.constData(), gsize(bytes.size()));
}
} // namespace

// Keeps the totals as they stood at the last good moment and judges only what came after it. With
// a timeout of 5000 ms, a last good moment at 2000 ms and packets that do not look plain arriving
// since without one passing, the answer stays None until 7000 ms and is KeyMismatch from then on.
DecryptionVerdict::Failure DecryptionVerdict::observe(qint64 nowMs, quint64 arrived, quint64 authenticated,
                                                      quint64 plain)
{
    const quint64 newArrivals = arrived - m_arrivedAtGood;
    // A packet that passed, or no packet at all (silence is the sockets' own timeout's to judge),
    // starts the wait again.
    if (m_lastGoodMs < 0 || authenticated > m_authenticated || newArrivals == 0) {
        m_lastGoodMs = nowMs;
        m_authenticated = authenticated;
        m_arrivedAtGood = arrived;
        m_plainAtGood = plain;
        return Failure::None;
    }
    const quint64 newPlain = plain - m_plainAtGood;
    const qint64 waitedMs = nowMs - m_lastGoodMs;
    // Ten plain packets out of ten new ones fail after one second; a single packet among them that
    // does not look plain leaves the decision to the timeout.
    if (newPlain >= plainRefusalPackets && newPlain == newArrivals && waitedMs >= plainRefusalMs)
        return Failure::Unencrypted;
    // At the timeout the majority names the cause: 6 plain of 10 give Unencrypted, 5 of 10 give
    // KeyMismatch.
    if (waitedMs >= m_timeoutMs)
        return 2 * newPlain > newArrivals ? Failure::Unencrypted : Failure::KeyMismatch;
    return Failure::None;
}

// Signal handlers and probes hold this object's bare address, so it must neither move nor go while
// they are connected; hence the unique_ptr in m_sockets.
struct SrtpDecryption::Socket {
    QString group;
    int port = 0;
    int fallbackPort = 0;
    bool rtcp = false;
    GstElementPtr decoder;
    ByteCounter arrived{0};
    ByteCounter authenticated{0};
    ByteCounter plain{0};
    // Set by the key requests: where a packet's MKI sits, before its tag.
    std::atomic<int> mkiBytes{0};
    std::atomic<int> tagBytes{10};
    // The MKI of the last authenticated packet (mkiNumber), once one has come.
    std::atomic<quint64> lastMki{0};
    std::atomic<bool> mkiSeen{false};
    quint64 arrivingMki = 0; // the socket's streaming thread only: the packet in the decoder now
    // The SSRC of the last RTP packet, once one has come.
    std::atomic<quint32> lastSsrc{0};
    std::atomic<bool> ssrcSeen{false};
    RolloverSearch rollover; // GUI thread
    // The rollover counters of the decoder's streams when it last gave up its keys.
    std::mutex rocMutex;
    std::map<guint, guint> rocs;
    // Declared after what they point to, and so removed before it.
    std::vector<SignalConnection> handlers;
    PadProbe arrivals;
    PadProbe passes;
};

namespace {
using Socket = SrtpDecryption::Socket;

// The decoder's key request; streaming thread. The caps carry every key
// the document gives the socket, or are null (the packet is dropped) while it gives none.
GstCaps *requestKey(GstElement *, guint ssrc, gpointer data)
{
    auto *socket = static_cast<Socket *>(data);
    const SrtpKeyring::Protection protection =
        srtpKeyring().protectionFor(socket->group, socket->port, socket->fallbackPort);
    if (protection.keys.isEmpty())
        return nullptr;
    // The caps name one cipher and one RTP tag length for all keys, so the first key's suite and
    // MKI length stand for the whole list.
    const SrtpKey &first = protection.keys.front();
    socket->mkiBytes = first.mki.size();
    socket->tagBytes = authenticationTagBytes(first.suite);
    // The SRTCP tag stays at 80 bits even where the suite shortens the RTP tag to 32.
    GstCaps *caps = gst_caps_new_simple("application/x-srtp", "srtp-cipher", G_TYPE_STRING, cipherNick(first.suite),
                                        "srtp-auth", G_TYPE_STRING, authenticationNick(first.suite), "srtcp-cipher",
                                        G_TYPE_STRING, cipherNick(first.suite), "srtcp-auth", G_TYPE_STRING,
                                        "hmac-sha1-80", nullptr);
    GstStructure *structure = gst_caps_get_structure(caps, 0);
    for (int i = 0; i < protection.keys.size(); ++i) {
        // The first key has no number and the others count from 2: srtp-key and mki, then
        // srtp-key2 and mki2.
        const QByteArray suffix = i == 0 ? QByteArray() : QByteArray::number(i + 1);
        GstBuffer *key = bufferOf(protection.keys.at(i).keyAndSalt);
        gst_structure_set(structure, ("srtp-key" + suffix).constData(), GST_TYPE_BUFFER, key, nullptr);
        gst_buffer_unref(key);
        // Without an MKI a packet cannot say which key it uses, so only the first is offered.
        if (first.mki.isEmpty())
            break;
        GstBuffer *mki = bufferOf(protection.keys.at(i).mki);
        gst_structure_set(structure, ("mki" + suffix).constData(), GST_TYPE_BUFFER, mki, nullptr);
        gst_buffer_unref(mki);
    }
    std::lock_guard<std::mutex> lock(socket->rocMutex);
    const auto roc = socket->rocs.find(ssrc);
    if (roc != socket->rocs.end())
        gst_structure_set(structure, "roc", G_TYPE_UINT, roc->second, nullptr);
    return caps;
}

// The soft limit: the key serves on while the service is asked for the next one.
GstCaps *softLimitReached(GstElement *decoder, guint ssrc, gpointer data)
{
    srtpKeyring().askForNewKeys();
    return requestKey(decoder, ssrc, data);
}

// The hard limit: the key may serve no more (the decoder would only try it again), and the packet
// is dropped; the next keys come with the service's next document.
GstCaps *hardLimitReached(GstElement *, guint, gpointer)
{
    srtpKeyring().askForNewKeys();
    return nullptr;
}

// Every packet that reaches the decoder: counted, checked for plain content, its MKI noted.
GstPadProbeReturn countArrival(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *socket = static_cast<Socket *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    socket->arrived.fetch_add(1, std::memory_order_relaxed);
    if (socket->rtcp ? isPlainRtcp(map.data, map.size) : isPlainTransportStream(map.data, map.size))
        socket->plain.fetch_add(1, std::memory_order_relaxed);
    if (!socket->rtcp && map.size >= gsize(rtpHeaderBytes)) {
        // The SSRC is bytes 8 to 11 of the RTP header, high byte first. It is stored before the
        // flag, so that whoever sees ssrcSeen set finds a real value.
        socket->lastSsrc = (quint32(map.data[8]) << 24) | (quint32(map.data[9]) << 16) | (quint32(map.data[10]) << 8)
                           | map.data[11];
        socket->ssrcSeen = true;
    }
    const int mkiBytes = socket->mkiBytes;
    const int tagBytes = socket->tagBytes;
    // The MKI lies between the payload and the tag: in a 1328-byte packet with a 4-byte MKI and a
    // 10-byte tag it starts at byte 1314. The size check keeps the position inside the packet, and
    // until a key request has set mkiBytes nothing is read.
    if (!socket->rtcp && mkiBytes > 0 && map.size > gsize(rtpHeaderBytes + mkiBytes + tagBytes))
        socket->arrivingMki = mkiNumber(map.data + map.size - tagBytes - mkiBytes, mkiBytes);
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

// Every packet that passed authentication, on the same thread right after its arrival.
GstPadProbeReturn countPass(GstPad *, GstPadProbeInfo *, gpointer data)
{
    auto *socket = static_cast<Socket *>(data);
    socket->authenticated.fetch_add(1, std::memory_order_relaxed);
    if (!socket->rtcp && socket->mkiBytes > 0) {
        // Taken over only here, so that the MKI of a dropped packet does not show as the key in
        // use.
        socket->lastMki = socket->arrivingMki;
        socket->mkiSeen = true;
    }
    return GST_PAD_PROBE_OK;
}
} // namespace

SrtpDecryption::SrtpDecryption(const QString &endpoint, qint64 timeoutMs)
    : m_endpoint(endpoint), m_timeoutMs(timeoutMs)
{
    connect(&m_timer, &QTimer::timeout, this, &SrtpDecryption::check);
    connect(&m_rolloverTimer, &QTimer::timeout, this, &SrtpDecryption::tryRollovers);
    connect(&srtpKeyring(), &SrtpKeyring::keysChanged, this, &SrtpDecryption::takeNewKeys);
}

SrtpDecryption::~SrtpDecryption() = default;

bool SrtpDecryption::isEncrypted(const QString &group, int port, int fallbackPort)
{
    // The flag is asked rather than the key list: a covered socket that has no key yet still needs
    // its decoder.
    return srtpKeyring().protectionFor(group, port, fallbackPort).encrypted;
}

bool SrtpDecryption::isEncrypted(const QList<StreamPath> &paths, bool twoSessions)
{
    for (const StreamPath &path : paths) {
        if (isEncrypted(path.group, path.port, path.port) || (twoSessions && isEncrypted(path.group, path.port + 2, path.port)))
            return true;
    }
    return false;
}

GstElement *SrtpDecryption::decrypt(GstElement *pipeline, GstElement *source, const QString &group, int port,
                                    int fallbackPort, bool rtcp)
{
    // A bin of one decoder with a "sink" and a "src" pad, linked on as the socket would be.
    GstElement *bin = gst_bin_new(nullptr);
    GstElement *decoder = gst_element_factory_make("srtpdec", nullptr);
    if (!decoder || !gst_bin_add(GST_BIN(pipeline), bin) || !gst_bin_add(GST_BIN(bin), decoder)) {
        qWarning().noquote() << "Cannot decrypt" << m_endpoint << ": no SRTP decoder (srtpdec)";
        if (decoder)
            gst_object_unref(gst_object_ref_sink(decoder));
        return nullptr;
    }
    for (const char *direction : {"sink", "src"}) {
        const QByteArray padName = QByteArray(rtcp ? "rtcp_" : "rtp_") + direction;
        const GstPadPtr target(gst_element_get_static_pad(decoder, padName.constData()));
        gst_element_add_pad(bin, gst_ghost_pad_new(direction, target.get()));
    }
    const char *capsName = rtcp ? "application/x-srtcp" : "application/x-srtp";
    GstCaps *given = nullptr;
    g_object_get(source, "caps", &given, nullptr);
    const GstCapsPtr givenCaps(given);
    // The caps may be shared, so a copy is changed. Only the media type's name is replaced; the
    // fields the source declared, such as a payload type, stay.
    const GstCapsPtr sourceCaps(givenCaps ? gst_caps_copy(givenCaps.get()) : gst_caps_new_empty_simple(capsName));
    for (guint i = 0; i < gst_caps_get_size(sourceCaps.get()); ++i)
        gst_structure_set_name(gst_caps_get_structure(sourceCaps.get(), i), capsName);
    g_object_set(source, "caps", sourceCaps.get(), nullptr);
    // Linked only after the caps are renamed: the decoder's sink pads take SRTP or SRTCP types,
    // and a source still offering plain RTP would be refused.
    if (!gst_element_link(source, bin)) {
        qWarning().noquote() << "Cannot decrypt" << m_endpoint << ": its socket does not link to its decoder";
        return nullptr;
    }
    attach(decoder, group, port, fallbackPort, rtcp);
    return bin;
}

void SrtpDecryption::adopt(GstElement *decoder, const QString &group, int port, int fallbackPort)
{
    attach(decoder, group, port, fallbackPort, false);
}

void SrtpDecryption::attach(GstElement *decoder, const QString &group, int port, int fallbackPort, bool rtcp)
{
    m_sockets.push_back(std::make_unique<Socket>());
    Socket *socket = m_sockets.back().get();
    socket->group = group;
    socket->port = port;
    socket->fallbackPort = fallbackPort;
    socket->rtcp = rtcp;
    socket->decoder.reset(GST_ELEMENT(gst_object_ref(decoder)));
    // The search begins from the counter that the keyring holds for this group and port, where
    // tryRollovers leaves its progress.
    socket->rollover = RolloverSearch(srtpKeyring().rolloverHint(group, port));
    socket->handlers.push_back(connectSignal(decoder, "request-key", G_CALLBACK(requestKey), socket));
    socket->handlers.push_back(connectSignal(decoder, "soft-limit", G_CALLBACK(softLimitReached), socket));
    socket->handlers.push_back(connectSignal(decoder, "hard-limit", G_CALLBACK(hardLimitReached), socket));
    const GstPadPtr sink(gst_element_get_static_pad(decoder, socket->rtcp ? "rtcp_sink" : "rtp_sink"));
    const GstPadPtr source(gst_element_get_static_pad(decoder, socket->rtcp ? "rtcp_src" : "rtp_src"));
    socket->arrivals = addPadProbe(sink.get(), GST_PAD_PROBE_TYPE_BUFFER, countArrival, socket);
    socket->passes = addPadProbe(source.get(), GST_PAD_PROBE_TYPE_BUFFER, countPass, socket);
}

void SrtpDecryption::start()
{
    if (m_sockets.empty())
        return;
    qDebug().noquote() << "Decrypting" << m_endpoint << "with" << m_sockets.size() << "SRTP decoder(s)";
    m_clock.start();
    m_timer.start(checkIntervalMs);
    m_rolloverTimer.start(rolloverTryIntervalMs);
}

void SrtpDecryption::tryRollovers()
{
    bool searching = false;
    for (const auto &socket : m_sockets) {
        // SRTCP packets carry their own index, so there is no rollover counter to look for. An RTP
        // socket must first have shown its SSRC, under which the counter is stored.
        if (socket->rtcp || socket->rollover.found() || !socket->ssrcSeen)
            continue;
        // Set before the key check, so that the timer keeps running while the keys are awaited.
        searching = true;
        if (srtpKeyring().protectionFor(socket->group, socket->port, socket->fallbackPort).keys.isEmpty())
            continue;
        const qint64 roc = socket->rollover.observe(socket->arrived, socket->authenticated);
        if (socket->rollover.found()) {
            if (socket->rollover.current() != 0) {
                qDebug().noquote() << "The stream of" << m_endpoint << "on port" << socket->port
                                   << "is decrypted with rollover counter" << socket->rollover.current();
                srtpKeyring().setRolloverHint(socket->group, socket->port, socket->rollover.current());
            }
            continue;
        }
        if (roc < 0)
            continue;
        // A pipeline built again after a failover goes on from here.
        srtpKeyring().setRolloverHint(socket->group, socket->port, quint32(roc));
        {
            // Stored before the keys are cleared: the next packet may ask for them at once on its
            // own thread and would get the previous counter. The lock ends before the signal,
            // since requestKey takes it too.
            std::lock_guard<std::mutex> lock(socket->rocMutex);
            socket->rocs[socket->lastSsrc] = quint32(roc);
        }
        // The stream asks for its keys again at its next packet, and gets this ROC with them.
        g_signal_emit_by_name(socket->decoder.get(), "clear-keys");
    }
    // That no search is under way is not enough, since a socket that has received nothing was
    // merely passed over. The tick that finds the last counter still counts as searching, so the
    // timer stops at a later one.
    if (!searching && std::all_of(m_sockets.begin(), m_sockets.end(), [](const auto &socket) {
            return socket->rtcp || socket->rollover.found();
        }))
        m_rolloverTimer.stop();
}

void SrtpDecryption::check()
{
    // Each session (video, audio) on its own, its paths' sockets together: one whose packets all
    // fail is a failure even while the other plays.
    struct Totals {
        quint64 arrived = 0;
        quint64 authenticated = 0;
        quint64 plain = 0;
    };
    // Keyed by the port's offset from the fallback port: with 5000 as the fallback, sockets on
    // 5000 add up under 0 and those on 5002 under 2.
    std::map<int, Totals> sessions;
    quint64 failed = 0;
    for (const auto &socket : m_sockets) {
        Totals &session = sessions[socket->port - socket->fallbackPort];
        session.arrived += socket->arrived;
        session.authenticated += socket->authenticated;
        session.plain += socket->plain;
        failed += socket->arrived - socket->authenticated;
    }
    const qint64 nowMs = m_clock.elapsed();
    // The first failure is logged at once, because m_lastFailureLogMs starts one interval below
    // zero; later ones add up until the interval has passed and come out as one line.
    if (failed > m_failuresLogged && nowMs - m_lastFailureLogMs >= failureLogIntervalMs) {
        m_lastFailureLogMs = nowMs;
        qWarning().noquote() << QStringLiteral("SRTP: %1 packets of %2 failed authentication (%3 in all); they are dropped")
                                    .arg(failed - m_failuresLogged)
                                    .arg(m_endpoint)
                                    .arg(failed);
        m_failuresLogged = failed;
    }
    DecryptionVerdict::Failure failure = DecryptionVerdict::Failure::None;
    // Each verdict is fed at every check, even after another has failed, because its baseline must
    // follow the counts. If several fail at once, the lowest port offset is the one reported.
    for (const auto &session : sessions) {
        auto verdict = m_verdicts.try_emplace(session.first, m_timeoutMs).first;
        const auto found =
            verdict->second.observe(nowMs, session.second.arrived, session.second.authenticated, session.second.plain);
        if (failure == DecryptionVerdict::Failure::None)
            failure = found;
    }
    // One error for this object's life; the counts and the log go on.
    if (failure == DecryptionVerdict::Failure::None || m_failed)
        return;
    m_failed = true;
    const QString unreachable = srtpKeyring().unreachableCause();
    QString reason;
    // Plain packets settle the matter whatever the keyring says. Otherwise a service that cannot
    // be reached or has not answered explains the failure better than a mismatch, which is named
    // only when both are ruled out.
    if (failure == DecryptionVerdict::Failure::Unencrypted)
        reason = QStringLiteral("its packets arrive unencrypted, but the key service lists it as encrypted");
    else if (!unreachable.isEmpty())
        reason = unreachable;
    else if (!srtpKeyring().hasDocument())
        reason = QStringLiteral("the key service has not answered");
    else
        reason = QStringLiteral("its key does not match the key service's");
    qWarning().noquote() << "Cannot decrypt the stream from" << m_endpoint << ":" << reason;
    // The error goes out in the first decoder's name even if another session failed; the prefix
    // lets failedText tell it from other reasons.
    GstElement *decoder = m_sockets.front()->decoder.get();
    const GErrorPtr error(g_error_new(GST_STREAM_ERROR, GST_STREAM_ERROR_DECRYPT, "%s%s", decryptionFailurePrefix,
                                      reason.toUtf8().constData()));
    gst_element_post_message(decoder, gst_message_new_error(GST_OBJECT(decoder), error.get(), nullptr));
}

void SrtpDecryption::takeNewKeys()
{
    for (const auto &socket : m_sockets) {
        GstStructure *rawStats = nullptr;
        g_object_get(socket->decoder.get(), "stats", &rawStats, nullptr);
        const GstStructurePtr stats(rawStats);
        const GValue *streams = stats ? gst_structure_get_value(stats.get(), "streams") : nullptr;
        {
            // The counters are read out before clear-keys, which discards the decoder's streams. A
            // stream whose sequence numbers have wrapped three times has counter 3; without it the
            // new keys would be tried with the wrong counter and its packets would fail
            // authentication.
            std::lock_guard<std::mutex> lock(socket->rocMutex);
            for (guint i = 0; streams && i < gst_value_array_get_size(streams); ++i) {
                const GstStructure *stream = gst_value_get_structure(gst_value_array_get_value(streams, i));
                guint ssrc = 0;
                guint roc = 0;
                if (gst_structure_get_uint(stream, "ssrc", &ssrc) && gst_structure_get_uint(stream, "roc", &roc))
                    socket->rocs[ssrc] = roc;
            }
        }
        // Each stream asks for its keys again at its next packet.
        g_signal_emit_by_name(socket->decoder.get(), "clear-keys");
    }
    if (!m_sockets.empty())
        qDebug().noquote() << "The decoders of" << m_endpoint << "take the key service's new keys";
}

void SrtpDecryption::fillFigures(const SrtpDecryption *decryption, StreamStatistics &figures)
{
    const bool active = decryption && decryption->isActive();
    figures.encryption = active ? decryption->encryptionText() : QStringLiteral("Not encrypted");
    // -1 says that there is no decoder, 0 that the decoders have dropped nothing.
    figures.packetsFailedAuthentication = active ? decryption->failedPackets() : -1;
}

QString SrtpDecryption::encryptionText() const
{
    // Needs at least one decoder, which fillFigures checks through isActive. The first socket
    // speaks for the whole endpoint.
    const Socket &first = *m_sockets.front();
    const QList<SrtpKey> keys = srtpKeyring().protectionFor(first.group, first.port, first.fallbackPort).keys;
    if (keys.isEmpty())
        return QStringLiteral("Encrypted (no key)");
    int inUse = 1;
    // Finds the listed key whose MKI the last good packet carried: with MKIs 1 and 2 and a packet
    // of 2, the text says key 2 of 2. With no MKI seen, or none that matches, it stays at 1.
    for (int i = 0; first.mkiSeen && i < keys.size(); ++i) {
        const QByteArray &mki = keys.at(i).mki;
        if (mkiNumber(reinterpret_cast<const guint8 *>(mki.constData()), mki.size()) == first.lastMki)
            inUse = i + 1;
    }
    return QStringLiteral("Encrypted (%1, key %2 of %3)").arg(cipherName(keys.front().suite)).arg(inUse).arg(keys.size());
}

qint64 SrtpDecryption::failedPackets() const
{
    quint64 failed = 0;
    for (const auto &socket : m_sockets)
        failed += socket->arrived - socket->authenticated;
    return qint64(failed);
}
