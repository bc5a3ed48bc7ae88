/*
 * Extracts caption languages from transport stream packets. Each packet that starts a section is
 * checked for bounds, and its section goes to one of two readers. The association table has to
 * arrive first, because it supplies the PID by which the program map is recognised. The program
 * map's descriptors then fill a fresh table, which replaces the kept one only when the two differ,
 * and that difference is what the caller is told about.
 */
#include "pipeline/captions/captionservices.h"

#include "pipeline/audio/audiotrackchoice.h"

namespace {
constexpr std::size_t packetSize = 188;
constexpr std::uint8_t syncByte = 0x47;
constexpr std::uint8_t associationTable = 0x00;
constexpr std::uint8_t programMapTable = 0x02;
constexpr std::uint8_t captionServiceDescriptor = 0x86;
constexpr std::size_t crcSize = 4;

// The 12-bit length counts the bytes after these first three, so the caller adds 3: 0xB0 0x0D
// gives 13, a section of 16 bytes.
int sectionLength(const std::uint8_t *section)
{
    return ((section[1] & 0x0F) << 8) | section[2];
}
} // namespace

bool CaptionServices::addPackets(const std::uint8_t *data, std::size_t size)
{
    bool changed = false;
    // data must begin on a packet boundary; a tail shorter than a packet is ignored. addPacket
    // stands left of || so that later packets are still read after a change.
    for (std::size_t at = 0; at + packetSize <= size; at += packetSize)
        changed = addPacket(data + at) || changed;
    return changed;
}

bool CaptionServices::addPacket(const std::uint8_t *packet)
{
    // A section starts in this packet (payload unit start), after the adaptation field if any.
    if (packet[0] != syncByte || !(packet[1] & 0x40))
        return false;
    const int pid = ((packet[1] & 0x1F) << 8) | packet[2];
    // m_programMapPid is -1 until an association table has been read. No 13-bit PID equals that,
    // so until then only PID 0 passes.
    if (pid != 0 && pid != m_programMapPid)
        return false;
    const int adaptation = (packet[3] >> 4) & 0x03;
    if (!(adaptation & 0x01))
        return false; // no payload
    std::size_t at = 4;
    if (adaptation & 0x02)
        at += 1 + packet[4];
    // The adaptation length and the pointer field can each be as high as 255, so the position is
    // checked again before the next read.
    if (at >= packetSize)
        return false;
    at += 1 + packet[at]; // the pointer field
    if (at + 3 > packetSize)
        return false;
    const std::uint8_t *section = packet + at;
    const std::size_t size = 3 + std::size_t(sectionLength(section));
    if (at + size > packetSize)
        return false;
    if (pid == 0 && section[0] == associationTable) {
        readAssociation(section, size);
        return false;
    }
    return section[0] == programMapTable && readProgramMap(section, size);
}

void CaptionServices::readAssociation(const std::uint8_t *section, std::size_t size)
{
    // After the 8-byte header, programs of 4 bytes: number and PID; number 0 is the network's.
    for (std::size_t at = 8; at + 4 + crcSize <= size; at += 4) {
        const int program = (section[at] << 8) | section[at + 1];
        if (program != 0) {
            m_programMapPid = ((section[at + 2] & 0x1F) << 8) | section[at + 3];
            return;
        }
    }
}

bool CaptionServices::readProgramMap(const std::uint8_t *section, std::size_t size)
{
    // A repeated map is dropped before parsing. The minimum of 16 bytes keeps end at 12 or more,
    // so end - at cannot wrap below.
    if (size < 12 + crcSize || std::vector<std::uint8_t>(section, section + size) == m_lastProgramMap)
        return false;
    m_lastProgramMap.assign(section, section + size);
    QHash<QString, QString> languages;
    const std::size_t end = size - crcSize;
    // The program's descriptors, then the streams: type, PID, their descriptors' length, descriptors.
    const std::size_t programInfo = std::size_t(((section[10] & 0x0F) << 8) | section[11]);
    std::size_t at = 12;
    readDescriptors(section + at, std::min(programInfo, end - at), languages);
    // A declared length may carry at past end; the loop condition then stops the reading.
    at += programInfo;
    while (at + 5 <= end) {
        const std::size_t info = std::size_t(((section[at + 3] & 0x0F) << 8) | section[at + 4]);
        at += 5;
        readDescriptors(section + at, std::min(info, end - at), languages);
        at += info;
    }
    if (languages == m_languages)
        return false;
    m_languages = languages;
    return true;
}

void CaptionServices::readDescriptors(const std::uint8_t *data, std::size_t size, QHash<QString, QString> &languages) const
{
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::uint8_t tag = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t *body = data + at + 2;
        // Moves on before the tag is tested, so that continue goes to the next descriptor.
        at += 2 + length;
        if (tag != captionServiceDescriptor || length < 1)
            continue;
        // The number of services (low five bits), then six bytes each: the language, then
        // digital_cc (bit 7) with the service number (low six bits) or the line-21 field (bit 0).
        const std::size_t count = body[0] & 0x1F;
        // An entry must lie whole within the descriptor, whatever count says: length 13 with count
        // 3 yields two entries, as 1 + 6 * 2 = 13.
        for (std::size_t service = 0; service < count && 1 + 6 * (service + 1) <= length; ++service) {
            const std::uint8_t *entry = body + 1 + 6 * service;
            const QString language =
                normalisedLanguage(QString::fromLatin1(reinterpret_cast<const char *>(entry), 3));
            const bool digital = entry[3] & 0x80;
            // For example, 0xC1 gives "S1", 0x7F gives "CC3" and 0x7E gives "CC1".
            const QString key = digital ? QStringLiteral("S%1").arg(entry[3] & 0x3F)
                                        : QLatin1String((entry[3] & 0x01) ? "CC3" : "CC1");
            if (!language.isEmpty())
                languages.insert(key, language);
        }
    }
}
