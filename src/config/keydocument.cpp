/*
 * Reads SRTP keys from an SDP description and finds the keys of a given stream. parseKeyDocument
 * checks the document as a whole and hands each media section to readMedia, which collects the
 * keys of its a=crypto lines through readCrypto, readKeyParameter and readMki. The first problem
 * ends the parse with a reason in words, so a caller gets a complete document or none. keysFor
 * then searches the finished document by address and port.
 */
#include "config/keydocument.h"

#include <QHostAddress>
#include <QStringList>
#include <gst/sdp/sdp.h>
#include <memory>

namespace {

// libsrtp's bounds on the keys of one stream.
constexpr int mostKeysPerStream = 16;
constexpr int longestMki = 128;

struct SuiteName {
    const char *name;
    SrtpSuite suite;
    int keyAndSaltBytes;
};
// Key and salt together: 16 + 14 = 30 bytes for AES-128 and 32 + 14 = 46 for AES-256. The 80 or 32
// is the length of the authentication tag in bits and does not change the key material.
constexpr SuiteName suiteNames[] = {
    {"AES_CM_128_HMAC_SHA1_80", SrtpSuite::Aes128Sha1_80, 30},
    {"AES_CM_128_HMAC_SHA1_32", SrtpSuite::Aes128Sha1_32, 30},
    {"AES_256_CM_HMAC_SHA1_80", SrtpSuite::Aes256Sha1_80, 46},
    {"AES_256_CM_HMAC_SHA1_32", SrtpSuite::Aes256Sha1_32, 46},
};

// Lets a unique_ptr free the message on every way out of parseKeyDocument.
struct SdpMessageDeleter {
    void operator()(GstSDPMessage *message) const { gst_sdp_message_free(message); }
};

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. The
// length bound keeps short fields within an int: callers that use toInt afterwards allow at most
// three digits.
bool isDecimal(const QString &text, int longest)
{
    if (text.isEmpty() || text.size() > longest)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "2^31" or "1048576".
bool isLifetime(const QString &text)
{
    // "2^31" passes and "2^65" does not. The lifetime is only checked; SrtpKey does not receive
    // it.
    if (text.startsWith(QLatin1String("2^")))
        return isDecimal(text.mid(2), 2) && text.mid(2).toInt() <= 64;
    return isDecimal(text, 20);
}

// "1:4": the value 1 in four bytes, big-endian.
std::optional<QByteArray> readMki(const QString &text, QString *why)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2 || !isDecimal(parts[0], 20) || !isDecimal(parts[1], 3)) {
        *why = QStringLiteral("its MKI is not written as value:length");
        return std::nullopt;
    }
    // Twenty digits can exceed 64 bits, and valueRead is what reports that.
    bool valueRead = false;
    quint64 value = parts[0].toULongLong(&valueRead);
    const int length = parts[1].toInt();
    if (!valueRead || length < 1 || length > longestMki) {
        *why = QStringLiteral("its MKI length is not between 1 and %1 bytes").arg(longestMki);
        return std::nullopt;
    }
    // Fills from the last byte backwards, leaving zeros in front: "258:4" gives the bytes 0, 0, 1,
    // 2. With "258:1" the single byte takes 2 and a 1 is left over in value, which the next test
    // refuses.
    QByteArray mki(length, '\0');
    for (int i = length - 1; i >= 0 && value != 0; --i, value >>= 8)
        mki[i] = char(value & 0xff);
    if (value != 0) {
        *why = QStringLiteral("its MKI value does not fit in %1 bytes").arg(length);
        return std::nullopt;
    }
    return mki;
}

// One key parameter: "inline:<base64 key||salt>[|lifetime][|MKI:length]".
std::optional<SrtpKey> readKeyParameter(const QString &parameter, const SuiteName &suite, QString *why)
{
    if (!parameter.startsWith(QLatin1String("inline:"))) {
        *why = QStringLiteral("its key is not given inline");
        return std::nullopt;
    }
    // Seven is the length of "inline:".
    const QStringList fields = parameter.mid(7).split(QLatin1Char('|'));
    if (fields.size() > 3) {
        *why = QStringLiteral("its key has more fields than a lifetime and an MKI");
        return std::nullopt;
    }
    // Strict decoding: a stray character makes the key fail, where the default would skip it and
    // carry on with different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(fields[0].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (fields[0].isEmpty() || !decoded) {
        *why = QStringLiteral("its key is not base64");
        return std::nullopt;
    }
    // The suite fixes the exact length, so a key written for another suite size is caught here.
    if (decoded.decoded.size() != suite.keyAndSaltBytes) {
        *why = QStringLiteral("its key and salt are %1 bytes, not the %2 of %3")
                   .arg(decoded.decoded.size())
                   .arg(suite.keyAndSaltBytes)
                   .arg(QLatin1String(suite.name));
        return std::nullopt;
    }
    SrtpKey key{suite.suite, decoded.decoded, {}};
    bool lifetimeSeen = false;
    // Field 0 was the key. A colon marks an MKI, anything else must be the lifetime. In "2^31|1:4"
    // the lifetime comes first and the MKI last, as required; "1:4|2^31" is refused because its
    // MKI is not the last field.
    for (int i = 1; i < fields.size(); ++i) {
        if (fields[i].contains(QLatin1Char(':'))) {
            // readMki does not return an empty array, as its length is at least 1, so an empty mki
            // means that none has been read yet.
            if (!key.mki.isEmpty() || i != fields.size() - 1) {
                *why = QStringLiteral("its MKI is not its key's last field");
                return std::nullopt;
            }
            const std::optional<QByteArray> mki = readMki(fields[i], why);
            if (!mki)
                return std::nullopt;
            key.mki = *mki;
        } else if (lifetimeSeen || !isLifetime(fields[i])) {
            *why = QStringLiteral("its key lifetime is no number of packets");
            return std::nullopt;
        } else {
            lifetimeSeen = true;
        }
    }
    return key;
}

// The value of one "a=crypto" attribute: "<tag> <suite> <key parameters> [<session parameters>]".
std::optional<QList<SrtpKey>> readCrypto(const QString &value, QString *why)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The tag must be a number but is not kept.
    if (words.size() < 3 || !isDecimal(words[0], 9)) {
        *why = QStringLiteral("it is not written as tag, suite and key");
        return std::nullopt;
    }
    // Session parameters can change how a stream is protected, so a line that has them is refused
    // instead of being read without them.
    if (words.size() > 3) {
        *why = QStringLiteral("its session parameter %1 is not supported").arg(words[3].left(32));
        return std::nullopt;
    }
    // Names are compared exactly, case included. The pointer refers to the static table and stays
    // valid.
    const SuiteName *suite = nullptr;
    for (const SuiteName &candidate : suiteNames) {
        if (words[1] == QLatin1String(candidate.name))
            suite = &candidate;
    }
    if (!suite) {
        *why = QStringLiteral("its suite %1 is not supported").arg(words[1].left(40));
        return std::nullopt;
    }
    QList<SrtpKey> keys;
    // One line may carry several keys separated by semicolons. Empty parts are kept, so a trailing
    // semicolon yields a parameter without "inline:" and the line is refused.
    for (const QString &parameter : words[2].split(QLatin1Char(';'))) {
        const std::optional<SrtpKey> key = readKeyParameter(parameter, *suite, why);
        if (!key)
            return std::nullopt;
        keys.append(*key);
    }
    return keys;
}

// Whether the keys of one stream can go to one SRTP decoder together: one suite, and where there
// are several, distinct MKIs of one length, which tell them apart in the packets.
QString keySetRefusal(const QList<SrtpKey> &keys)
{
    if (keys.isEmpty())
        return QStringLiteral("carries no a=crypto line");
    if (keys.size() > mostKeysPerStream)
        return QStringLiteral("carries more than %1 keys").arg(mostKeysPerStream);
    for (const SrtpKey &key : keys) {
        if (key.suite != keys.front().suite)
            return QStringLiteral("mixes suites");
        // A single key may do without an MKI, since there is nothing to tell it apart from.
        if (keys.size() > 1 && (key.mki.isEmpty() || key.mki.size() != keys.front().mki.size()))
            return QStringLiteral("has several keys without an MKI of one length for each");
    }
    // Compares each pair once; with at most 16 keys that is 120 comparisons, and with one key
    // none.
    for (int i = 0; i < keys.size(); ++i) {
        for (int j = i + 1; j < keys.size(); ++j) {
            if (keys[i].mki == keys[j].mki)
                return QStringLiteral("has two keys with one MKI");
        }
    }
    return {};
}

// The media's connection address, or the session's; "239.1.1.1" of "239.1.1.1/127".
QString connectionAddress(const GstSDPMessage *message, const GstSDPMedia *media)
{
    // An address in the media section takes precedence over the session's; if the section has
    // several, the first is used.
    const GstSDPConnection *connection = gst_sdp_media_connections_len(media) > 0
                                             ? gst_sdp_media_get_connection(media, 0)
                                             : gst_sdp_message_get_connection(message);
    if (!connection || !connection->address)
        return {};
    return QString::fromUtf8(connection->address).section(QLatin1Char('/'), 0, 0);
}

// Always returns false, so that a bool function can set the reason and leave in one statement.
// Functions that return an optional call it and then return nullopt. This is also where a null why
// is allowed for.
bool refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

bool readMedia(const GstSDPMessage *message, int index, KeyDocument *document, QString *why)
{
    const GstSDPMedia *media = gst_sdp_message_get_media(message, guint(index));
    const QString name = QStringLiteral("media section %1 (%2 %3)")
                             .arg(index + 1)
                             .arg(QString::fromUtf8(gst_sdp_media_get_media(media)).left(16))
                             .arg(gst_sdp_media_get_port(media));
    const QString proto = QString::fromUtf8(gst_sdp_media_get_proto(media));
    if (proto != QLatin1String("RTP/SAVP") && proto != QLatin1String("RTP/SAVPF"))
        return refuse(why, name + QStringLiteral(" is not SRTP (RTP/SAVP)"));
    const int port = int(gst_sdp_media_get_port(media));
    if (port < 1 || port > 65535)
        return refuse(why, name + QStringLiteral(" has no port"));
    // A DNS name gives a null address and is refused below; nothing is looked up.
    const QHostAddress address(connectionAddress(message, media));
    if (address.isNull())
        return refuse(why, name + QStringLiteral(" has no connection address (c=) that is an IP address"));

    // Writing the address back from QHostAddress gives one spelling for each address, so
    // "FF3E:0::1" and "ff3e::1" are recognised as duplicates further down.
    KeyedStream stream{address.toString().toLower(), port, {}};
    for (guint i = 0; i < gst_sdp_media_attributes_len(media); ++i) {
        const GstSDPAttribute *attribute = gst_sdp_media_get_attribute(media, i);
        if (g_strcmp0(attribute->key, "crypto") != 0)
            continue;
        // readCrypto and the functions it calls write their reason without testing the pointer, so
        // they get this local string even when why is null.
        QString reason;
        const auto keys = readCrypto(QString::fromUtf8(attribute->value ? attribute->value : ""), &reason);
        if (!keys)
            return refuse(why, name + QStringLiteral(": a=crypto line %1: %2").arg(stream.keys.size() + 1).arg(reason));
        stream.keys += *keys;
    }
    // Judged after the loop, because the keys of all crypto lines in the section form one set.
    const QString refusal = keySetRefusal(stream.keys);
    if (!refusal.isEmpty())
        return refuse(why, name + QLatin1Char(' ') + refusal);
    // keysFor stops at the first match, so a second entry for the same address and port could not
    // be reached.
    for (const KeyedStream &listed : document->streams) {
        if (listed.address == stream.address && listed.port == stream.port)
            return refuse(why, name + QStringLiteral(" lists a stream listed before"));
    }
    // Appended only once every check has passed.
    document->streams.append(stream);
    return true;
}

} // namespace

QString cipherName(SrtpSuite suite)
{
    return suite == SrtpSuite::Aes256Sha1_80 || suite == SrtpSuite::Aes256Sha1_32 ? QStringLiteral("AES-256")
                                                                                  : QStringLiteral("AES-128");
}

QList<SrtpKey> KeyDocument::keysFor(const QString &address, int port) const
{
    // Compared as addresses and not as text, so the caller's spelling of an IPv6 address does not
    // matter.
    const QHostAddress wanted(address);
    for (const KeyedStream &stream : streams) {
        if (stream.port == port && QHostAddress(stream.address) == wanted)
            return stream.keys;
    }
    // A document with a single stream gives its keys for whatever address and port is asked; with
    // several streams and no match the list is empty.
    return streams.size() == 1 ? streams.front().keys : QList<SrtpKey>();
}

std::optional<KeyDocument> parseKeyDocument(const QByteArray &text, QString *why)
{
    // Checked before the parser is given the text.
    if (text.size() > keyDocumentByteLimit) {
        refuse(why, QStringLiteral("the key document is larger than %1 bytes").arg(keyDocumentByteLimit));
        return std::nullopt;
    }
    GstSDPMessage *raw = nullptr;
    gst_sdp_message_new(&raw);
    const std::unique_ptr<GstSDPMessage, SdpMessageDeleter> message(raw);
    // g_strcmp0 accepts null, so text that parses without a version line is refused as well.
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8 *>(text.constData()), guint(text.size()),
                                     message.get())
            != GST_SDP_OK
        || g_strcmp0(gst_sdp_message_get_version(message.get()), "0") != 0) {
        refuse(why, QStringLiteral("the key document is no SDP description (it has no line v=0)"));
        return std::nullopt;
    }
    // readMedia looks only at attributes of its own section, so a key at session level would
    // otherwise go unnoticed.
    if (gst_sdp_message_get_attribute_val(message.get(), "crypto")) {
        refuse(why, QStringLiteral("the key document has an a=crypto line outside its media sections"));
        return std::nullopt;
    }
    const int mediaCount = int(gst_sdp_message_medias_len(message.get()));
    if (mediaCount == 0) {
        refuse(why, QStringLiteral("the key document has no media section"));
        return std::nullopt;
    }
    // Filled section by section and returned only when all of them pass; one refused section
    // discards the streams read before it.
    KeyDocument document;
    for (int i = 0; i < mediaCount; ++i) {
        if (!readMedia(message.get(), i, &document, why))
            return std::nullopt;
    }
    return document;
}

