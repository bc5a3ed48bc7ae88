#pragma once

#include "config/endpoint.h"

#include <QList>
#include <QString>

// The most paths one endpoint names: the stream and one redundant copy of it.
constexpr int maximumStreamPaths = 2;

// The text forms of endpoints and the rules of which can be received, for readEndpoint
// (config/endpoint.h), the one reader of endpoint text.

// Reads an endpoint's address as a launch URL writes it: one path, or two separated by a comma,
// each [source@]group[:port], IPv6 literals in brackets (a lone bare IPv6 group is read too).
// Names are lowercased. Returns no path, with the reason in why, for text that is no such address;
// whether the paths can be received is isUsableEndpoint's question.
QList<StreamPath> parseStreamPaths(const QString &address, QString *why = nullptr);

// The endpoint's paths: its host text read as above, a path without a port of its own taking the
// endpoint's port.
QList<StreamPath> streamPaths(const HostPortSettings &endpoint, QString *why = nullptr);

// The host text that stands for paths in a HostPortSettings, whose port is the last path's: a
// single any-source path is its bare group, as endpoints have always been; otherwise the paths
// as a launch URL writes them, the last one without its port.
QString pathsHost(const QList<StreamPath> &paths);

// Whether a pipeline can receive from the endpoint. Each of its paths (above) names a host
// that is an IPv4 or IPv6 literal or a DNS name (nothing that could end a value in a pipeline
// description), every port it needs exists (a "fec" endpoint needs four, its port to port + 3), and
// a source, where one is named, is a sender's IP address of the multicast group's family; two
// paths differ. A unicast endpoint instead needs an http(s) URL of its scheme with a host and a
// port, which the window's media player fetches. why, when given, receives the reason an endpoint
// is not usable.
bool isUsableEndpoint(const HostPortSettings &endpoint, QString *why = nullptr);
