#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The SRTP protection suites the viewer decrypts (RFC 4568, and RFC 6188 for AES-256): AES in
// counter mode with an HMAC-SHA1 tag of 80 or 32 bits.
enum class SrtpSuite { Aes128Sha1_80, Aes128Sha1_32, Aes256Sha1_80, Aes256Sha1_32 };

// One master key of a stream. Lives only in memory: nothing writes it to a log or a file.
struct SrtpKey {
    SrtpSuite suite = SrtpSuite::Aes128Sha1_80;
    QByteArray keyAndSalt; // the master key followed by the master salt
    QByteArray mki;        // the master key identifier as it travels in each packet; empty without one
};

inline bool operator==(const SrtpKey &a, const SrtpKey &b)
{
    return a.suite == b.suite && a.keyAndSalt == b.keyAndSalt && a.mki == b.mki;
}

// "AES-128", "AES-256": the suite's cipher as a person reads it.
QString cipherName(SrtpSuite suite);

// The keys of one media section: the stream sent to address (an IP literal, lowercased) and port.
// Several keys are told apart by their MKIs, all of one length.
struct KeyedStream {
    QString address;
    int port = 0;
    QList<SrtpKey> keys;
};

// An event's key document: an SDP description (RFC 4566) whose media sections carry RFC 4568
// "a=crypto" lines. A plain value; any thread that owns it.
struct KeyDocument {
    QList<KeyedStream> streams;

    // The keys of the stream sent to address and port: those of the media section at that address
    // and port, or, for a document of one media section, that section's keys, which then stand for
    // every stream. Empty when the document does not list the stream.
    QList<SrtpKey> keysFor(const QString &address, int port) const;
};

// The largest key document read, in bytes.
constexpr int keyDocumentByteLimit = 64 * 1024;

// Reads a key document. Returns nothing, with the reason in why, when the text is no SDP
// description with at least one media section, when a media section carries no key, or when any
// "a=crypto" line is malformed or names what the viewer cannot decrypt: one bad line refuses the
// whole document, so that no stream is left with part of its keys. The reasons never quote a key.
std::optional<KeyDocument> parseKeyDocument(const QByteArray &text, QString *why = nullptr);

