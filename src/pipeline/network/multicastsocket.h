#pragma once

#include "pipeline/gst/gstowners.h"
#include "logging/usertext.h"
#include "platform/networkstate.h"

#include <QString>
#include <QStringList>
#include <memory>

// GIO's headers clash with Qt's "signals" keyword: sources that use GIO include <gio/gio.h> first.
typedef struct _GSocket GSocket;
using GSocketPtr = std::unique_ptr<GSocket, GObjectDeleter>;

// Opens the program's own UDP socket for one multicast group and port, for udpsrc's "socket"
// (with "auto-multicast" false): bound to the port, joined to the group on each of the interfaces
// (on the one the system chooses when the list is empty), from the one sender source when it is
// an address (source-specific multicast, IGMPv3/MLDv2) or from any sender when it is empty. The
// socket takes no datagram of a group it did not join itself. Returns null, with the reason in
// why, when the system refuses the socket, the port or any join; refusal, when given, receives why
// the system refused a join, in words for the user. GUI thread.
GSocketPtr openMulticastSocket(const QString &source, const QString &group, int port, const QStringList &interfaces,
                               QString *why, UserText *refusal = nullptr);

// Why the system refuses a join, in words for the user; empty when it joins.
UserText joinRefusalText(Platform::JoinRefusal refusal);
