#include "pipeline/captions/cea608decoder.h"

#include <QStringList>

#include <algorithm>

namespace {
// The basic character set is ASCII but for these places.
char16_t basicCharacter(std::uint8_t code)
{
    switch (code) {
    case 0x2A: return u'\u00E1'; // á
    case 0x5C: return u'\u00E9'; // é
    case 0x5E: return u'\u00ED'; // í
    case 0x5F: return u'\u00F3'; // ó
    case 0x60: return u'\u00FA'; // ú
    case 0x7B: return u'\u00E7'; // ç
    case 0x7C: return u'\u00F7'; // ÷
    case 0x7D: return u'\u00D1'; // Ñ
    case 0x7E: return u'\u00F1'; // ñ
    case 0x7F: return u'\u2588'; // solid block
    default: return char16_t(code);
    }
}

// Special characters, second byte 0x30..0x3F after 0x11; 0x39 is the transparent space.
constexpr char16_t specialCharacters[16] = {u'\u00AE', u'\u00B0', u'\u00BD', u'\u00BF', u'\u2122', u'\u00A2',
                                            u'\u00A3', u'\u266A', u'\u00E0', u' ',      u'\u00E8', u'\u00E2',
                                            u'\u00EA', u'\u00EE', u'\u00F4', u'\u00FB'};

// Extended Western European characters, second byte 0x20..0x3F after 0x12 (Spanish, French, and
// more) and after 0x13 (Portuguese, German, Danish). Each replaces the basic character sent
// before it for older decoders.
constexpr char16_t extendedCharacters[2][32] = {
    {u'\u00C1', u'\u00C9', u'\u00D3', u'\u00DA', u'\u00DC', u'\u00FC', u'\u2018', u'\u00A1',
     u'*',      u'\u2019', u'\u2014', u'\u00A9', u'\u2120', u'\u2022', u'\u201C', u'\u201D',
     u'\u00C0', u'\u00C2', u'\u00C7', u'\u00C8', u'\u00CA', u'\u00CB', u'\u00EB', u'\u00CE',
     u'\u00CF', u'\u00EF', u'\u00D4', u'\u00D9', u'\u00F9', u'\u00DB', u'\u00AB', u'\u00BB'},
    {u'\u00C3', u'\u00E3', u'\u00CD', u'\u00CC', u'\u00EC', u'\u00D2', u'\u00F2', u'\u00D5',
     u'\u00F5', u'{',      u'}',      u'\\',     u'^',      u'_',      u'|',      u'~',
     u'\u00C4', u'\u00E4', u'\u00D6', u'\u00F6', u'\u00DF', u'\u00A5', u'\u00A4', u'\u00A6',
     u'\u00C5', u'\u00E5', u'\u00D8', u'\u00F8', u'\u250C', u'\u2510', u'\u2514', u'\u2518'},
};

bool oddParity(std::uint8_t byte)
{
    int ones = 0;
    for (; byte; byte &= std::uint8_t(byte - 1))
        ++ones;
    return ones % 2 == 1;
}

// The 0-based row of a preamble address code, or -1 for none. The low three bits of the first
// byte and bit 5 of the second choose one of the 15 rows.
int addressedRow(std::uint8_t first, std::uint8_t second)
{
    static constexpr int rowPairs[8][2] = {{11, -1}, {1, 2}, {3, 4}, {12, 13}, {14, 15}, {5, 6}, {7, 8}, {9, 10}};
    const int row = rowPairs[first & 0x07][(second & 0x20) ? 1 : 0];
    return row < 0 ? -1 : row - 1;
}
} // namespace

Cea608Decoder::Cea608Decoder(int channel)
{
    if (channel >= 1 && channel <= 4) {
        m_field = channel <= 2 ? 1 : 2;
        m_dataChannel = channel % 2 == 1 ? 1 : 2;
    }
}

bool Cea608Decoder::addPair(std::uint8_t first, std::uint8_t second)
{
    if (!oddParity(first) || !oddParity(second)) {
        m_lastControl[0] = m_lastControl[1] = 0;
        return false;
    }
    first &= 0x7F;
    second &= 0x7F;
    const QString before = text();

    if (first >= 0x10 && first <= 0x1F && second >= 0x20) {
        const bool repeated = first == m_lastControl[0] && second == m_lastControl[1];
        m_lastControl[0] = repeated ? 0 : first;
        m_lastControl[1] = repeated ? 0 : second;
        if (!repeated)
            control(first, second);
    } else {
        m_lastControl[0] = m_lastControl[1] = 0;
        // Below 0x10: padding or data of other services.
        if (first >= 0x20 && writes()) {
            m_hasCaptions = true;
            put(basicCharacter(first));
            if (second >= 0x20)
                put(basicCharacter(second));
        }
    }
    return text() != before;
}

void Cea608Decoder::control(std::uint8_t first, std::uint8_t second)
{
    m_channel = (first & 0x08) ? 2 : 1;
    if (m_channel != m_dataChannel)
        return;
    m_hasCaptions = true;
    const std::uint8_t code = first & 0x07;
    if (second >= 0x40) {
        preambleAddress(first, second);
    } else if (code == 0x01 && second >= 0x30) {
        if (writes())
            put(specialCharacters[second - 0x30]);
    } else if (code == 0x01) {
        // A mid-row style change takes the place of a space.
        if (writes())
            put(u' ');
    } else if (code == 0x02 || code == 0x03) {
        if (writes()) {
            backspace();
            put(extendedCharacters[code - 0x02][second - 0x20]);
        }
    } else if ((code == 0x04 || code == 0x05) && second <= 0x2F) {
        miscellaneous(second);
    } else if (code == 0x07 && second >= 0x21 && second <= 0x23) {
        m_column = std::min(m_column + (second - 0x20), columns - 1);
    }
}

void Cea608Decoder::miscellaneous(std::uint8_t code)
{
    switch (code) {
    case 0x20: // resume caption loading
        m_mode = Mode::PopOn;
        break;
    case 0x21: // backspace
        if (writes())
            backspace();
        break;
    case 0x24: // delete to end of row
        if (writes())
            std::fill(target()[m_row].begin() + m_column, target()[m_row].end(), u'\0');
        break;
    case 0x25: // roll-up, two to four rows
    case 0x26:
    case 0x27:
        startRollUp(code - 0x23);
        break;
    case 0x29: // resume direct captioning
        m_mode = Mode::PaintOn;
        break;
    case 0x2A: // text restart, resume text display: the text service, not captions
    case 0x2B:
        m_mode = Mode::Text;
        break;
    case 0x2C: // erase displayed memory
        m_displayed = {};
        break;
    case 0x2D: // carriage return
        if (m_mode == Mode::RollUp)
            carriageReturn();
        break;
    case 0x2E: // erase non-displayed memory
        m_hidden = {};
        break;
    case 0x2F: // end of caption: the loaded caption shows
        std::swap(m_displayed, m_hidden);
        m_mode = Mode::PopOn;
        break;
    default: // alarms, flash: nothing to show
        break;
    }
}

void Cea608Decoder::preambleAddress(std::uint8_t first, std::uint8_t second)
{
    const int row = addressedRow(first, second);
    if (row < 0)
        return;
    if (m_mode == Mode::RollUp) {
        // The roll-up window moves with its base row, keeping what it shows.
        const int base = std::max(row, m_rollUpDepth - 1);
        if (base != m_row) {
            Memory moved{};
            for (int offset = 0; offset < m_rollUpDepth; ++offset)
                moved[base - offset] = m_displayed[m_row - offset];
            m_displayed = moved;
            m_row = base;
        }
    } else {
        m_row = row;
    }
    // Bit 4 makes the rest an indent in steps of four columns; otherwise a colour (column 0).
    m_column = (second & 0x10) ? ((second & 0x0E) >> 1) * 4 : 0;
}

void Cea608Decoder::startRollUp(int depth)
{
    if (m_mode != Mode::RollUp) {
        m_displayed = {};
        m_hidden = {};
        m_column = 0;
    }
    m_mode = Mode::RollUp;
    m_rollUpDepth = depth;
    m_row = std::max(m_row, depth - 1);
    // Rows above a smaller window go.
    for (int row = 0; row <= m_row - depth; ++row)
        m_displayed[row] = {};
}

void Cea608Decoder::carriageReturn()
{
    const int top = m_row - m_rollUpDepth + 1;
    for (int row = top; row < m_row; ++row)
        m_displayed[row] = m_displayed[row + 1];
    m_displayed[m_row] = {};
    m_column = 0;
}

void Cea608Decoder::put(char16_t character)
{
    target()[m_row][m_column] = character;
    m_column = std::min(m_column + 1, columns - 1);
}

void Cea608Decoder::backspace()
{
    if (m_column > 0)
        --m_column;
    target()[m_row][m_column] = u'\0';
}

QString Cea608Decoder::text() const
{
    QStringList lines;
    for (const Row &row : m_displayed) {
        QString line;
        for (char16_t cell : row)
            line += cell ? QChar(cell) : QChar(u' ');
        line = line.trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
// CEA-708 cc_data triplets: marker bits, cc_valid (bit 2), cc_type (bits 0-1; 0 and 1 are fields
// 1 and 2 of CEA-608), then the pair.
bool feedCcData(Cea608Decoder &decoder, const std::uint8_t *data, std::size_t size)
{
    bool changed = false;
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        if ((data[at] & 0x04) && (data[at] & 0x03) == decoder.field() - 1)
            changed = decoder.addPair(data[at + 1], data[at + 2]) || changed;
    }
    return changed;
}
} // namespace

bool feedCaptionData(Cea608Decoder &decoder, CaptionLayout layout, const std::uint8_t *data, std::size_t size)
{
    bool changed = false;
    switch (layout) {
    case CaptionLayout::Cea608Raw:
        if (decoder.field() != 1)
            return false;
        for (std::size_t at = 0; at + 2 <= size; at += 2)
            changed = decoder.addPair(data[at], data[at + 1]) || changed;
        return changed;
    case CaptionLayout::Cea608S334_1A:
        // Bit 7 of the first byte marks field 1.
        for (std::size_t at = 0; at + 3 <= size; at += 3) {
            if (bool(data[at] & 0x80) == (decoder.field() == 1))
                changed = decoder.addPair(data[at + 1], data[at + 2]) || changed;
        }
        return changed;
    case CaptionLayout::Cea708CcData:
    case CaptionLayout::Cea708Cdp:
        return ccDataTriplets(layout, data, size) && feedCcData(decoder, data, size);
    }
    return false;
}
