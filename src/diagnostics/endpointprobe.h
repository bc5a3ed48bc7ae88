#pragma once

#include "diagnostics/checkplan.h"
#include "diagnostics/rtpreceptionstats.h"
#include "pipeline/network/multicastsocket.h"

#include <QByteArray>
#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>

// What one target of the readiness check received while it listened: on one port, or over the
// ports of its stream.
struct ProbeFigures {
    QString joinError;            // why the socket could not join; empty once it has
    double listenedSeconds = 0;
    double firstPacketSeconds = -1; // from the join to the first datagram; -1 without one
    double lastPacketSeconds = -1;  // from the join to the last datagram so far
    qint64 datagrams = 0;
    qint64 bytes = 0;
    qint64 rtpPackets = 0;        // datagrams with an RTP header
    qint64 lost = 0;              // the RTP figures, summed over the senders (SSRCs)
    qint64 reordered = 0;
    qint64 duplicated = 0;
    qint64 fecPackets = 0;        // payload type 100
    double jitterMs = -1;         // the largest of the senders'; -1 without RTP media packets
    double bitsPerSecond = -1;    // from the first datagram on; -1 without one
    int senders = 0;              // SSRCs heard
    QList<int> silentPorts;       // the stream's media ports that received nothing while another did

    bool joined() const { return joinError.isEmpty(); }
    double lossPercent() const;
};

// One port of a target and what it received.
struct PortFigures {
    int port = 0;
    bool control = false; // it carries control packets (RTCP), counted as datagrams only
    ProbeFigures figures;
};

// A target's figures over its ports: datagrams, bytes and bitrate summed over all of them, the
// RTP figures (packets, lost, reordered, duplicated, FEC packets, senders) over the media ports,
// the earliest first packet, the latest last one, the largest jitter and the media ports left
// silent while another port received.
ProbeFigures summedFigures(const QList<PortFigures> &ports);

// Listens to one port of a target with the socket and join of playback (openMulticastSocket) and measures
// what arrives: each datagram is timed on arrival and its RTP header read; nothing is decoded.
// GUI thread.
class EndpointProbe : public QObject {
    Q_OBJECT
public:
    // portOffset: the port's offset from the target's path's. clock: the check's, started before
    // any probe joins; it outlives the probe.
    EndpointProbe(const CheckTarget &target, int portOffset, const QElapsedTimer &clock, QObject *parent = nullptr);

    // Opens and joins the socket; false, with the reason in the figures, when the system refuses.
    bool join();
    // The figures so far.
    PortFigures figures() const;

private:
    void readDatagrams();

    CheckTarget m_target;
    int m_port;
    bool m_control;
    const QElapsedTimer &m_clock;
    GSocketPtr m_socket;
    std::unique_ptr<QSocketNotifier> m_readable;
    QByteArray m_buffer;
    qint64 m_joinedAtUs = -1;
    qint64 m_firstAtUs = -1;
    qint64 m_lastAtUs = -1;
    ProbeFigures m_figures;
    std::map<quint32, RtpReceptionStats> m_senders;
};
