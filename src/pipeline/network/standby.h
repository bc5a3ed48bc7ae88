#pragma once

#include "config/endpoint.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/network/keyframestore.h"
#include "pipeline/network/multicastsocket.h"

#include <QObject>
#include <memory>
#include <vector>

class QSocketNotifier;

// The next endpoint of the list, joined in advance (standby=on): its first path's video RTP socket
// is read on the GUI thread, its datagrams counted, and its packets from the last keyframe on kept
// (KeyframeStore, at most 8 MiB), so that a failover to it starts with a picture. GUI thread.
class StandbyReceiver : public QObject {
    Q_OBJECT
public:
    explicit StandbyReceiver(const Endpoint &endpoint);
    ~StandbyReceiver() override;

    // With on, keeps standby joined to the multicast endpoint that follows the current one in the
    // list (round it), joining anew when that changes; without, or where there is none, leaves it.
    static void follow(std::unique_ptr<StandbyReceiver> &standby, bool on, const QList<Endpoint> &endpoints,
                       int current);

    const Endpoint &endpoint() const { return m_endpoint; }
    bool isJoined() const { return bool(m_socket); }
    qint64 datagrams() const { return m_store.datagrams(); }
    // Reads what has arrived, then hands the kept packets over and leaves the group.
    std::vector<StoredPacket> takePackets();

private:
    void receive();

    Endpoint m_endpoint;
    GSocketPtr m_socket;
    QSocketNotifier *m_notifier = nullptr; // child of this receiver
    KeyframeStore m_store;
};

// Sends a standby endpoint's kept packets into a new pipeline: ahead of the first packet its
// source "udpvideo" receives, each with the time it arrived, on the pipeline's clock, so that the
// jitter buffer places them where they belong and the decoder starts from the keyframe. Put in
// place while the pipeline is READY (its socket joined, so that no packet is missing between the
// two); the probe runs on the source's streaming thread and reads only what it was given here.
class HeadStart {
public:
    HeadStart() = default;
    // pipeline is READY; it is left PAUSED, its running time starting far enough ahead for the
    // oldest kept packet to have arrived within it (GStreamer's times are not negative).
    HeadStart(GstElement *pipeline, std::vector<StoredPacket> packets);

private:
    struct Packets {
        std::vector<StoredPacket> kept;
    };
    std::unique_ptr<Packets> m_packets;
    PadProbe m_probe;
};
