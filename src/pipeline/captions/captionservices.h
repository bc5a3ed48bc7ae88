#pragma once

#include <QHash>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The languages of a transport stream's caption tracks, from the caption service descriptor
// (tag 0x86, ATSC A/65) of its program map table: each entry names a CEA-708 service ("S1" to
// "S63") or a CEA-608 field ("CC1" for field 1, "CC3" for field 2) and its ISO 639 language.
// Fed the transport stream's 188-byte packets as they pass, it finds the program map through
// the program association table and reads it again whenever it changes. Sections that do not fit
// in the packet that starts them are skipped. Plain data, one thread.
class CaptionServices {
public:
    // Returns whether the languages changed.
    bool addPackets(const std::uint8_t *data, std::size_t size);
    // Track key ("CC1", "S2") to language (normalisedLanguage); empty while none is known.
    const QHash<QString, QString> &languages() const { return m_languages; }

private:
    bool addPacket(const std::uint8_t *packet);
    void readAssociation(const std::uint8_t *section, std::size_t size);
    bool readProgramMap(const std::uint8_t *section, std::size_t size);
    void readDescriptors(const std::uint8_t *data, std::size_t size, QHash<QString, QString> &languages) const;

    int m_programMapPid = -1;
    std::vector<std::uint8_t> m_lastProgramMap;
    QHash<QString, QString> m_languages;
};
