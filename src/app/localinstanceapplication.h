#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <memory>

// A QGuiApplication that knows whether another copy of the program already runs for this user.
// The first copy (the primary) listens on a local socket; a later copy becomes a secondary
// instance that can hand a message to the primary and then end. A lock file decides who is
// primary, so two copies started at the same moment end with exactly one primary, and a lock
// or socket left behind by a crashed primary is taken over.
//
// The socket and lock live in the user's runtime folder (XDG_RUNTIME_DIR, else a per-user
// folder under the temporary folder).
class LocalInstanceApplication : public QGuiApplication {
    Q_OBJECT
public:
    // One primary per user; a copy that is not primary is always a secondary, and ending it is its
    // caller's decision.
    LocalInstanceApplication(int &argc, char **argv, int timeoutMs, const QString &userData = {});
    ~LocalInstanceApplication() override;

    bool isPrimary() const;
    bool isSecondary() const;

    // Name of the primary's local socket (a path on Unix); empty without a runtime folder.
    QString serverName() const;

    // Sends message (at most 1 MiB) to the primary and waits at most timeoutMs for it to be taken.
    // Returns false when no primary confirmed it in time; a primary that was only busy still reads
    // the message later. Secondary instances only.
    bool sendMessage(const QByteArray &message, int timeoutMs = 100);

signals:
    // Emitted on the GUI thread of the primary for every message a secondary instance sent.
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
