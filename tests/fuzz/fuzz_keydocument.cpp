// The key document's reader, given any text: it never crashes, and what it accepts gives every
// stream it lists keys an SRTP decoder takes: key and salt of the suite's length, one suite per
// stream, and, with several keys, distinct MKIs of one length between 1 and 128 bytes.
#include "config/keydocument.h"
#include "fuzzsupport.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    QString why;
    const std::optional<KeyDocument> document = parseKeyDocument(text, &why);
    if (!document) {
        if (why.isEmpty())
            propertyBroken("a document was refused without a reason");
        return 0;
    }
    if (document->streams.isEmpty())
        propertyBroken("a document without streams was accepted");
    for (const KeyedStream &stream : document->streams) {
        if (stream.keys.isEmpty() || stream.port < 1 || stream.port > 65535 || stream.address.isEmpty())
            propertyBroken("a stream without keys, port or address was accepted");
        QSet<QByteArray> mkis;
        for (const SrtpKey &key : stream.keys) {
            const int expected = cipherName(key.suite) == QLatin1String("AES-256") ? 46 : 30;
            if (key.keyAndSalt.size() != expected || key.suite != stream.keys.front().suite)
                propertyBroken("a key of the wrong length or suite was accepted");
            if (key.mki.size() > 128 || (stream.keys.size() > 1 && (key.mki.isEmpty() || key.mki.size() != stream.keys.front().mki.size())))
                propertyBroken("keys that no MKI tells apart were accepted");
            mkis.insert(key.mki);
        }
        if (mkis.size() != stream.keys.size())
            propertyBroken("two keys with one MKI were accepted");
        if (document->keysFor(stream.address, stream.port) != stream.keys)
            propertyBroken("a listed stream does not get its keys");
    }
    return 0;
}
