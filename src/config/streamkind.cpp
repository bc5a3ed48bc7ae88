// The kinds of stream endpoint: one entry each. A new kind gets its entry here.
#include "config/streamkind.h"

#include <algorithm>

// Keeps one table of stream kinds and answers lookups in it by kind, URL scheme or source name.
// The scheme lookups go through schemeNamed, which stops at the first exact match and can also
// report the kind that owns it. The table is built on the first call and stays constant, so the
// pointers and references handed out remain valid.
const QList<StreamKind> &streamKinds()
{
    static const QList<StreamKind> kinds{
        {EndpointKind::Fec, QStringLiteral("FEC"), {{QStringLiteral("fec"), -1}}, 4, 2,
         SourceTimeout::EndpointSeconds, {"udpvideo", "udpaudio"}},
        {EndpointKind::Transport, QStringLiteral("transport"), {{QStringLiteral("rtp"), -1}, {QStringLiteral("passthrough"), -1}},
         1, 1, SourceTimeout::Passthrough, {"udpvideo"}},
        // Its restarts are spaced by the passthrough timeout; the media player says when it fails.
        {EndpointKind::Unicast, QStringLiteral("web"), {{QStringLiteral("http"), 80}, {QStringLiteral("https"), 443}}, 0,
         0, SourceTimeout::Passthrough, {}},
    };
    return kinds;
}

const StreamKind &streamKind(EndpointKind kind)
{
    const QList<StreamKind> &kinds = streamKinds();
    // The search result is dereferenced unchecked, so every EndpointKind needs an entry in the
    // table.
    return *std::find_if(kinds.cbegin(), kinds.cend(), [kind](const StreamKind &one) { return one.kind == kind; });
}

namespace {
const StreamScheme *schemeNamed(const QString &scheme, const StreamKind **kindOf = nullptr)
{
    for (const StreamKind &kind : streamKinds()) {
        for (const StreamScheme &one : kind.schemes) {
            if (one.name == scheme) {
                if (kindOf)
                    *kindOf = &kind;
                return &one;
            }
        }
    }
    return nullptr;
}
} // namespace

const StreamKind *streamKindOfScheme(const QString &scheme)
{
    // Must start as null: schemeNamed leaves it untouched when nothing matches.
    const StreamKind *kind = nullptr;
    schemeNamed(scheme, &kind);
    return kind;
}

EndpointKind endpointKindOf(const QString &protocol)
{
    const StreamKind *kind = streamKindOfScheme(protocol);
    // "udp", say, becomes Transport here, though isMulticastScheme and isUnicastScheme both answer
    // false for it.
    return kind ? kind->kind : EndpointKind::Transport;
}

bool isMulticastScheme(const QString &scheme)
{
    const StreamKind *kind = streamKindOfScheme(scheme);
    return kind && kind->portsPerPath > 0;
}

bool isUnicastScheme(const QString &scheme)
{
    const StreamKind *kind = streamKindOfScheme(scheme);
    return kind && kind->portsPerPath == 0;
}

int defaultPortOf(const QString &scheme)
{
    const StreamScheme *one = schemeNamed(scheme);
    // "https" gives 443; "rtp", which has no default, and an unknown scheme both give -1.
    return one ? one->defaultPort : -1;
}

bool isTimingOutSource(const char *name)
{
    for (const StreamKind &kind : streamKinds()) {
        if (kind.timingOutSources.contains(QByteArray(name)))
            return true;
    }
    return false;
}
