#pragma once

#include "diagnostics/checkplan.h"
#include "diagnostics/endpointprobe.h"
#include "diagnostics/playlistprobe.h"

#include <QJsonDocument>
#include <QList>
#include <QString>

// The readiness check's answers, as plain functions of what was measured.

// More than this share of an endpoint's RTP packets lost and it is not ready: FEC repairs some,
// but a picture that breaks up is no picture for a town hall.
constexpr double readyLossPercent = 5.0;

// One target's answer.
struct TargetResult {
    CheckTarget target;
    QString interfaceName;     // where it was received (the named one or the system's choice)
    ProbeFigures figures;      // over its ports
    QString cause;             // why it stayed silent, where that can be told
    QList<PortFigures> ports;
};

// A stream that sent nothing for so long before the check ended has stopped (a membership that
// lapsed, a sender that ended), whatever came before.
constexpr double stoppedAfterSeconds = 2.0;

// Incomplete: the stream arrives, but one of its media ports (a fec stream's audio, say) receives nothing.
enum class Verdict { Ready, Lossy, Incomplete, Stopped, NotRtp, Silent, JoinFailed };
Verdict targetVerdict(const ProbeFigures &figures);
// "ready", "lossy", "incomplete", "stopped", "not RTP", "silent", "join failed"
QString verdictName(Verdict verdict);

// One endpoint's answer: its targets', or its playlist's.
struct EndpointResult {
    CheckEndpoint plan;
    QList<TargetResult> targets;
    PlaylistFigures playlist;  // unicast only
    bool isReady() const;
};

// The target's path as a person reads it: "239.1.1.1:5004", "192.0.2.1@232.1.1.1:5004", "[ff3e::1]:5004".
QString targetAddress(const CheckTarget &target);

// The line of one target: "239.1.1.1:5004 on eth0: first packet after 0.21 s, 0.0% lost,
// jitter 1.2 ms, 3.1 Mbit/s: ready", or with what went wrong: "… on eth0: no packet in 10.0 s,
// interface eth0 is down: silent".
QString targetLine(const TargetResult &result);
// The line of a unicast endpoint: "https://cdn.example.org/live.m3u8: playlist of 420 bytes after
// 0.05 s: ready"; its URL as a person reads it (no user, password or query).
QString playlistLine(const EndpointResult &result);

// The exit status: 0 when the first endpoint is ready, 1 when only a later one is, 2 when none is.
int checkStatus(const QList<EndpointResult> &results);
constexpr int malformedUrlStatus = 64;

// The whole answer as one JSON document: version, duration, status and every endpoint with its
// targets' figures and lines.
QJsonDocument checkDocument(const QList<EndpointResult> &results, double durationSeconds, int status);
