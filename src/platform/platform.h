#pragma once

#include <cstdio>

#include <QByteArray>
#include <QString>

class QFile;

// The few places where the program speaks to its operating system. Each function has a Windows
// form and a Linux form.
namespace Platform {

// The key of this build in multicast-interface lists: "Win" on Windows, "Linux" on Linux.
QString key();

// Whether the desktop is a remote session. Windows: GetSystemMetrics(SM_REMOTESESSION).
// Linux: an xrdp session (XRDP_SESSION) or an X display on another host.
bool isRemoteSession();

// The audio output element of the stream pipelines: "directsoundsink" / "autoaudiosink".
QString audioSinkElement();

// The login name for the performance record: USERNAME on Windows, USER on Linux.
QString userName();

// Why a file opened for reading may not be trusted to say what the program loads, or empty when
// it may: it must be a regular file owned by this user or by the administrator (Linux: root;
// Windows: the Administrators group or SYSTEM) that no one else may write to.
// Linux examines the open file itself; Windows examines the file at its name.
QString untrustedFileReason(const QFile &file);

// Opens file for appending as a file that only this user may read or write: a new file is
// created so (Linux: mode 0600), and an existing one that group or others may read or write is
// narrowed. Refuses anything but a regular file (and, on Linux, a symbolic link). Returns whether
// the file is open; narrowedFrom receives the permissions a narrowed file had ("0644"), else
// nothing. Windows: files in the user's profile inherit its owner-only access list; nothing to narrow.
bool openPrivateForAppend(QFile &file, QString *narrowedFrom);

// Opens a file of binary data that only this user may read or write: for writing, made new
// (Linux: mode 0600, never through a symbolic link), else for reading. Null where it cannot be opened.
std::FILE *openPrivateBinary(const QString &path, bool forWriting);

// Ends the event loop cleanly when the process is asked to terminate (SIGTERM, SIGINT, SIGHUP
// on Linux), so that the shutdown steps run and the exit code stays 0. Call once the
// application object exists.
void quitOnTerminationRequest();

// Writing to a closed pipe (the console echo of the log, for example) becomes a failed write
// instead of ending the process (Linux: SIGPIPE is ignored).
void ignoreBrokenPipes();

// Every file and folder the process creates from now on is its user's alone, whoever writes it:
// the logs, a GStreamer debug log the configuration file asks for, the web panels' profile, Qt's
// caches. Linux: the file mode creation mask is 077. Windows: nothing to do, the user's profile
// folders pass their owner-only access lists on. Call once at start-up, before other threads start.
void keepNewFilesPrivate();

// The allocator set for a program that runs for hours with many threads. The threads share two
// pools (arenas) instead of one each, so that every pipeline's new streaming threads reuse the
// blocks the last one freed instead of leaving them scattered, and the unused remnants of thirty
// pools do not add up to megabytes. Frame-sized blocks (a decoder copies every frame) are cut from
// those pools and reused warm: mapping each afresh would cost thousands of page faults a frame.
// Blocks above 16 MiB are mapped and go straight back to the system. Linux: glibc's arenas are
// capped at two and its mmap threshold is fixed at 16 MiB (by default it rises to the largest
// block freed). Windows: nothing to do. Call once at start-up, before other threads start.
void tuneAllocatorForLongRuns();

} // namespace Platform
