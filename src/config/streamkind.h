#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// How the viewer receives an endpoint.
enum class EndpointKind {
    Fec,       // "fec": VP8 and Opus over two RTP sessions with ULP FEC, four ports per path
    Transport, // "rtp", "passthrough" (and a failoverUrl of another scheme): an MPEG transport stream over RTP
    Unicast,   // "http", "https": played by the window's media player
};

// Where an endpoint's sources take the time they wait for a packet before they time out.
enum class SourceTimeout {
    EndpointSeconds, // the endpoint's own timeout (the launch URL's "timeout"), in whole seconds
    Passthrough,     // ORVEX_PASSTHROUGH_TIMEOUT_MS, else 5 s (pipeline/network/sourcetimeouts.h)
};

// A URL scheme that names a kind, with the port of a URL that names none (-1: it must name one).
struct StreamScheme {
    QString name;
    int defaultPort;
};

// What the viewer knows of one kind of endpoint, in one place: the launch-URL reader and the
// endpoint rules, the source timeouts, the bus watch and the silence explanation (through the
// timeouts) read it; the helper factory (pipeline/media/helperfactory.cpp) builds each kind's
// pipeline. Plain values; any thread.
struct StreamKind {
    EndpointKind kind;
    QString name;                 // as a person reads it: "FEC"
    QList<StreamScheme> schemes;  // the URL schemes that name it
    int portsPerPath;             // consecutive ports each path takes from its port on; 0: no paths, a web address
    int rtpSessions;              // RTP sessions on those ports: with two, the second (audio) at port + 2
    SourceTimeout timeout;
    // The names of the pipeline's sources whose timeout fails the endpoint over, the video's first.
    QList<QByteArray> timingOutSources;
};

// Every kind there is.
const QList<StreamKind> &streamKinds();
const StreamKind &streamKind(EndpointKind kind);
// The kind a URL scheme names, or null for a scheme that names none.
const StreamKind *streamKindOfScheme(const QString &scheme);
// The kind of an endpoint of that protocol: a scheme that names no kind is received as a transport stream.
EndpointKind endpointKindOf(const QString &protocol);

// Whether the scheme names a multicast stream, which a pipeline receives.
bool isMulticastScheme(const QString &scheme);
// Whether the scheme names a stream that the window's media player fetches over HTTP.
bool isUnicastScheme(const QString &scheme);
// The port of a URL of the scheme that names none; -1 where it must name one.
int defaultPortOf(const QString &scheme);
// Whether a source of that name times out for some kind: its timeout fails the endpoint over.
bool isTimingOutSource(const char *name);
