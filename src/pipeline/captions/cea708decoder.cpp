#include "pipeline/captions/cea708decoder.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace {
// The code groups of a service's bytes.
constexpr std::uint8_t ext1 = 0x10;
constexpr char16_t musicNote = u'\u266A';

// G2, the extended miscellaneous characters; the codes without a character show nothing.
char16_t g2Character(std::uint8_t code)
{
    static const std::map<std::uint8_t, char16_t> characters{
        {0x20, u' '},      {0x21, u'\u00A0'}, {0x25, u'\u2026'}, {0x2A, u'\u0160'}, {0x2C, u'\u0152'},
        {0x30, u'\u2588'}, {0x31, u'\u2018'}, {0x32, u'\u2019'}, {0x33, u'\u201C'}, {0x34, u'\u201D'},
        {0x35, u'\u2022'}, {0x39, u'\u2122'}, {0x3A, u'\u0161'}, {0x3C, u'\u0153'}, {0x3D, u'\u2120'},
        {0x3F, u'\u0178'}, {0x76, u'\u215B'}, {0x77, u'\u215C'}, {0x78, u'\u215D'}, {0x79, u'\u215E'},
        {0x7A, u'\u2502'}, {0x7B, u'\u2510'}, {0x7C, u'\u2514'}, {0x7D, u'\u2500'}, {0x7E, u'\u2518'},
        {0x7F, u'\u250C'}};
    const auto found = characters.find(code);
    return found == characters.end() ? u'\0' : found->second;
}

// The parameter bytes of the C1 commands 0x80-0x9F (window and pen commands).
std::size_t c1Parameters(std::uint8_t code)
{
    if (code <= 0x87 || code == 0x8E || code == 0x8F || (code >= 0x93 && code <= 0x96))
        return 0; // CWx, DLC, RST, reserved
    if (code <= 0x8D)
        return 1; // CLW, DSW, HDW, TGW, DLW, DLY: a window bitmap or a delay
    if (code == 0x90 || code == 0x92)
        return 2; // SPA, SPL
    if (code == 0x91)
        return 3; // SPC
    if (code == 0x97)
        return 4; // SWA
    return 6;     // DF0-DF7
}
} // namespace

void Cea708Decoder::Window::clear()
{
    for (auto &row : cells)
        row.fill(u'\0');
    penRow = 0;
    penColumn = 0;
}

void Cea708Decoder::Window::carriageReturn()
{
    penColumn = 0;
    if (penRow + 1 < rows) {
        ++penRow;
        return;
    }
    // At the last row the text rolls up.
    std::rotate(cells.begin(), cells.begin() + 1, cells.begin() + rows);
    cells[std::size_t(rows - 1)].fill(u'\0');
}

bool Cea708Decoder::addPair(bool packetStart, std::uint8_t first, std::uint8_t second)
{
    if (packetStart) {
        // A packet still incomplete is lost; its header: a sequence number (2 bits) and the size
        // in pairs (6 bits, 0 for 64), the header included.
        const std::size_t pairs = (first & 0x3F) == 0 ? 64 : (first & 0x3F);
        m_packetSize = pairs * 2 - 1;
        m_packet.assign(1, second);
    } else if (m_packetSize == 0) {
        return false; // data of a packet whose start was not seen
    } else {
        m_packet.push_back(first);
        m_packet.push_back(second);
    }
    if (m_packet.size() < m_packetSize)
        return false;
    m_packet.resize(m_packetSize);
    m_packetSize = 0;
    return runPacket();
}

bool Cea708Decoder::runPacket()
{
    bool changed = false;
    std::size_t at = 0;
    while (at < m_packet.size()) {
        // A service block: the service number (3 bits; 7: the next byte holds it) and its size.
        int service = m_packet[at] >> 5;
        const std::size_t size = m_packet[at] & 0x1F;
        ++at;
        if (service == 0)
            break; // the null block pads the packet to its end
        if (service == 7 && at < m_packet.size())
            service = m_packet[at++] & 0x3F;
        const std::size_t length = std::min(size, m_packet.size() - at);
        if (service >= firstService && service <= lastService)
            changed = runBlock(m_services[std::size_t(service - 1)], m_packet.data() + at, length) || changed;
        at += length;
    }
    return changed;
}

bool Cea708Decoder::runBlock(Service &service, const std::uint8_t *data, std::size_t size)
{
    service.seen = true;
    bool changed = false;
    for (std::size_t at = 0; at < size;)
        at += runCode(service, data + at, size - at, changed);
    return changed;
}

std::size_t Cea708Decoder::runCode(Service &service, const std::uint8_t *data, std::size_t size, bool &changed)
{
    const std::uint8_t code = data[0];
    Window *window = service.window();
    if (code == ext1)
        return size < 2 ? size : 1 + runExtended(service, data + 1, size - 1, changed);
    if (code < 0x20) {
        // C0: a few format effectors; the rest take none, one or two further bytes.
        if (window && window->defined) {
            switch (code) {
            case 0x08: // BS
                if (window->penColumn > 0) {
                    --window->penColumn;
                    window->cells[std::size_t(window->penRow)][std::size_t(window->penColumn)] = u'\0';
                    changed = changed || window->visible;
                }
                break;
            case 0x0C: // FF: clear the window, the pen to its start
                window->clear();
                changed = changed || window->visible;
                break;
            case 0x0D: // CR
                window->carriageReturn();
                changed = changed || window->visible;
                break;
            case 0x0E: // HCR: the row cleared, the pen to its start
                window->cells[std::size_t(window->penRow)].fill(u'\0');
                window->penColumn = 0;
                changed = changed || window->visible;
                break;
            default:
                break;
            }
        }
        if (code == 0x18 && size >= 3) { // P16: a 16-bit character
            put(service, char16_t((data[1] << 8) | data[2]), changed);
            return 3;
        }
        return std::min<std::size_t>(size, code < 0x10 ? 1 : code < 0x18 ? 2 : 3);
    }
    if (code < 0x80) {
        put(service, code == 0x7F ? musicNote : char16_t(code), changed);
        return 1;
    }
    if (code < 0xA0)
        return runWindowCommand(service, data, size, changed);
    put(service, char16_t(code), changed); // G1: Latin-1
    return 1;
}

std::size_t Cea708Decoder::runExtended(Service &service, const std::uint8_t *data, std::size_t size, bool &changed)
{
    const std::uint8_t code = data[0];
    if (code < 0x20) // C2: none to three further bytes
        return std::min<std::size_t>(size, 1 + code / 8);
    if (code < 0x80) {
        if (const char16_t character = g2Character(code))
            put(service, character, changed);
        return 1;
    }
    if (code < 0x88)
        return std::min<std::size_t>(size, 5);
    if (code < 0x90)
        return std::min<std::size_t>(size, 6);
    if (code < 0xA0) // C3 variable length: the length in the low six bits of the next byte
        return size < 2 ? size : std::min<std::size_t>(size, 2 + (data[1] & 0x3F));
    // G3: only the closed-caption logo is defined.
    put(service, code == 0xA0 ? u'\u33C4' : u'\0', changed);
    return 1;
}

std::size_t Cea708Decoder::runWindowCommand(Service &service, const std::uint8_t *data, std::size_t size, bool &changed)
{
    const std::uint8_t code = data[0];
    const std::size_t length = 1 + c1Parameters(code);
    if (size < length)
        return size; // a command cut off by the block's end is dropped
    const std::uint8_t bitmap = length > 1 ? data[1] : 0;
    const auto eachWindow = [&](auto &&apply) {
        for (int i = 0; i < windowCount; ++i) {
            Window &window = service.windows[std::size_t(i)];
            if ((bitmap & (1 << i)) && window.defined) {
                const bool wasShown = window.visible;
                apply(window);
                changed = changed || wasShown || window.visible;
            }
        }
    };
    if (code <= 0x87) {
        if (service.windows[code - 0x80u].defined)
            service.current = code - 0x80;
    } else if (code == 0x88) {
        eachWindow([](Window &window) { window.clear(); });
    } else if (code == 0x89) {
        eachWindow([](Window &window) { window.visible = true; });
    } else if (code == 0x8A) {
        eachWindow([](Window &window) { window.visible = false; });
    } else if (code == 0x8B) {
        eachWindow([](Window &window) { window.visible = !window.visible; });
    } else if (code == 0x8C) {
        eachWindow([](Window &window) { window = Window(); });
        if (service.current >= 0 && !service.windows[std::size_t(service.current)].defined)
            service.current = -1;
    } else if (code == 0x8F) {
        for (const Window &window : service.windows)
            changed = changed || window.visible;
        service = Service();
        service.seen = true;
    } else if (code == 0x92) {
        if (Window *window = service.window()) {
            window->penRow = std::min(data[1] & 0x0F, window->rows - 1);
            window->penColumn = std::min(data[2] & 0x3F, window->columns - 1);
        }
    } else if (code >= 0x98) {
        // DFx: visible (bit 5); the anchor's vertical place; the row count
        // less one (low four bits of the fourth byte); the column count less one (low six bits).
        Window &window = service.windows[code - 0x98u];
        const bool wasShown = window.visible && window.defined;
        if (!window.defined)
            window.clear();
        window.defined = true;
        window.visible = (data[1] & 0x20) != 0;
        window.anchorVertical = data[2] & 0x7F;
        window.rows = std::min((data[4] & 0x0F) + 1, maximumRows);
        window.columns = std::min((data[5] & 0x3F) + 1, maximumColumns);
        window.penRow = std::min(window.penRow, window.rows - 1);
        window.penColumn = std::min(window.penColumn, window.columns - 1);
        service.current = code - 0x98;
        changed = changed || wasShown || window.visible;
    }
    return length;
}

void Cea708Decoder::put(Service &service, char16_t character, bool &changed)
{
    Window *window = service.window();
    if (!window || !window->defined || window->penColumn >= window->columns)
        return;
    window->cells[std::size_t(window->penRow)][std::size_t(window->penColumn)] = character;
    ++window->penColumn;
    changed = changed || window->visible;
}

QString Cea708Decoder::text(int service) const
{
    if (service < firstService || service > lastService)
        return QString();
    std::vector<const Window *> shown;
    for (const Window &window : m_services[std::size_t(service - 1)].windows) {
        if (window.defined && window.visible)
            shown.push_back(&window);
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Window *a, const Window *b) { return a->anchorVertical < b->anchorVertical; });
    QStringList lines;
    for (const Window *window : shown) {
        for (int row = 0; row < window->rows; ++row) {
            QString line;
            for (int column = 0; column < window->columns; ++column) {
                const char16_t cell = window->cells[std::size_t(row)][std::size_t(column)];
                line += cell ? QChar(cell) : QChar(u' ');
            }
            line = line.trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool Cea708Decoder::carries(int service) const
{
    return service >= firstService && service <= lastService && m_services[std::size_t(service - 1)].seen;
}

bool feedCea708Data(Cea708Decoder &decoder, CaptionLayout layout, const std::uint8_t *data, std::size_t size)
{
    if (!ccDataTriplets(layout, data, size))
        return false;
    bool changed = false;
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
        // cc_valid, and cc_type 3 (a packet starts) or 2 (it goes on).
        const std::uint8_t type = data[at] & 0x03;
        if ((data[at] & 0x04) && type >= 2)
            changed = decoder.addPair(type == 3, data[at + 1], data[at + 2]) || changed;
    }
    return changed;
}
