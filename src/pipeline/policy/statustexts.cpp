/*
 * Turns what happened to an endpoint into one sentence for the status line. The public functions
 * choose a template marked for translation in the "Status" context and fill its numbered places,
 * if it has any, keeping no state between calls. A failure goes one of three ways: a reason with
 * the decryption prefix, another reason, or an empty reason, which reads as no signal.
 * retryingText passes a failure that has a reason to failedText and words the silent ones itself.
 */
#include "pipeline/policy/statustexts.h"

#include "config/streampaths.h"
#include "pipeline/srtp/srtpdecryption.h"

// Every text is one whole template, so that a translation may order its parts as its language needs.

namespace {
// The program's own reasons for a failure, in the user's language; any other reason (an element's
// or a server's words) as it came.
UserText reasonText(const QString &reason)
{
    // A reason is recognised by its exact text, so one that is reworded where it is raised must be
    // reworded here too, or it reaches the window untranslated.
    static const char *const ownReasons[] = {
        QT_TRANSLATE_NOOP("Status", "its pipeline cannot be built"),
        QT_TRANSLATE_NOOP("Status", "the stream cannot be started"),
        QT_TRANSLATE_NOOP("Status", "the stream ended"),
        QT_TRANSLATE_NOOP("Status", "no progress for 20 s"),
        QT_TRANSLATE_NOOP("Status", "this window shows video without OpenGL, which the web player needs"),
    };
    for (const char *own : ownReasons) {
        if (reason == QLatin1String(own))
            return UserText(own);
    }
    return UserText("%1").arg(reason);
}
} // namespace

UserText connectingText(const Endpoint &endpoint)
{
    return UserText(QT_TRANSLATE_NOOP("Status", "Connecting to %1…")).arg(endpointAddress(endpoint));
}

UserText noStreamText()
{
    return UserText(QT_TRANSLATE_NOOP("Status", "This link names no stream"));
}

UserText failedText(const Endpoint &failed, const QString &reason, const UserText &cause)
{
    const QString endpoint = endpointAddress(failed);
    // Tested before the general case, which would show the reason with its prefix still on. Only
    // what follows "cannot decrypt: " is shown, and cause is left out here.
    if (reason.startsWith(QLatin1String(decryptionFailurePrefix)))
        return UserText(QT_TRANSLATE_NOOP("Status", "Cannot decrypt the stream from %1: %2"))
            .arg(endpoint)
            .arg(reason.mid(int(qstrlen(decryptionFailurePrefix))));
    // A pipeline that failed rather than fell silent: the machine's cause, where one was found,
    // says better than the pipeline's own words why it cannot receive.
    if (!reason.isEmpty()) {
        // The second place stays open until the next line chooses between the cause and the
        // reason.
        const UserText text = UserText(QT_TRANSLATE_NOOP("Status", "Cannot receive %1: %2")).arg(endpoint);
        return cause.isEmpty() ? text.arg(reasonText(reason)) : text.arg(cause);
    }
    return cause.isEmpty() ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1")).arg(endpoint)
                           : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2")).arg(endpoint).arg(cause);
}

UserText retryingText(const Endpoint &failed, const QString &reason, const UserText &cause,
                      const Endpoint &next, int position, int count)
{
    if (!reason.isEmpty())
        return failedText(failed, reason, cause);
    const QString endpoint = endpointAddress(failed);
    // With fewer than two endpoints there is no other to name, so next, position and count go
    // unused.
    if (count < 2) {
        return cause.isEmpty()
                   ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1 — retrying")).arg(endpoint)
                   : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2 — retrying")).arg(endpoint).arg(cause);
    }
    const UserText trying =
        cause.isEmpty()
            ? UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1 — trying %2 (%3 of %4)")).arg(endpoint)
            : UserText(QT_TRANSLATE_NOOP("Status", "No signal from %1: %2 — trying %3 (%4 of %5)")).arg(endpoint).arg(cause);
    // Whether or not the cause took a place, the same three stay open in the same order, so one
    // chain fills either template: the second of three endpoints gives "(2 of 3)".
    return trying.arg(endpointAddress(next)).arg(position).arg(count);
}

UserText fellBackText(const Endpoint &unicast, int fallbacks)
{
    return UserText(QT_TRANSLATE_NOOP("Status", "Fell back to unicast %1 (fallback %2)"))
        .arg(endpointAddress(unicast))
        .arg(fallbacks);
}

UserText multicastBackText(const Endpoint &multicast, int returns)
{
    return UserText(QT_TRANSLATE_NOOP("Status", "Multicast is back on %1 (return %2)"))
        .arg(endpointAddress(multicast))
        .arg(returns);
}

UserText strangersText(const Endpoint &endpoint, int path)
{
    return UserText(QT_TRANSLATE_NOOP("Status", "Path %1 of %2: packets from another sender ignored"))
        .arg(path)
        .arg(endpointAddress(endpoint));
}
