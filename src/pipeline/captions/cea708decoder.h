#pragma once

#include "pipeline/captions/captiondata.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes CEA-708 (DTVCC) closed captions into the text a television would show, for caption
// services 1 to 6. Fed the DTVCC bytes of cc_data triplets as they arrive, it reassembles caption
// channel packets, splits them into service blocks and runs each service's commands: the eight
// windows (define, clear, display, hide, toggle, delete, reset), the pen's location, carriage
// return, form feed, backspace, and text from the G0, G1, G2 and G3 sets as UTF-16. Attributes
// (colours, fonts, justification, delays) are read and skipped: the window shows plain text.
// Plain data: whoever feeds it owns it, from one thread.
class Cea708Decoder {
public:
    static constexpr int firstService = 1;
    static constexpr int lastService = 6;
    static constexpr int windowCount = 8;
    static constexpr int maximumRows = 15;
    static constexpr int maximumColumns = 42;

    // One cc_data pair of cc_type 3 (packetStart: the first of a packet) or 2 (the packet goes
    // on). Returns whether the shown text of a service changed.
    bool addPair(bool packetStart, std::uint8_t first, std::uint8_t second);

    // What service shows: the rows of its visible windows that hold text, top to bottom, without
    // trailing blanks, joined by line feeds; empty while nothing shows.
    QString text(int service) const;
    // Whether a command or character of service has been seen.
    bool carries(int service) const;

private:
    struct Window {
        bool defined = false;
        bool visible = false;
        int anchorVertical = 0;
        int rows = 1;
        int columns = 1;
        int penRow = 0;
        int penColumn = 0;
        std::array<std::array<char16_t, maximumColumns>, maximumRows> cells{};
        void clear();
        void carriageReturn();
    };
    struct Service {
        std::array<Window, windowCount> windows;
        int current = -1;
        bool seen = false;
        Window *window() { return current >= 0 ? &windows[std::size_t(current)] : nullptr; }
    };

    // Runs the service blocks of the packet just completed.
    bool runPacket();
    // Runs a service block's bytes; returns whether the shown text changed.
    bool runBlock(Service &service, const std::uint8_t *data, std::size_t size);
    // One command or character at data (size bytes left); returns the bytes it took.
    std::size_t runCode(Service &service, const std::uint8_t *data, std::size_t size, bool &changed);
    std::size_t runExtended(Service &service, const std::uint8_t *data, std::size_t size, bool &changed);
    std::size_t runWindowCommand(Service &service, const std::uint8_t *data, std::size_t size, bool &changed);
    static void put(Service &service, char16_t character, bool &changed);

    std::vector<std::uint8_t> m_packet;
    std::size_t m_packetSize = 0;
    std::array<Service, lastService> m_services;
};

// Feeds the DTVCC pairs of one buffer's caption data (the CEA-708 layouts of captiondata.h) to a
// decoder. Returns whether the shown text of a service changed.
bool feedCea708Data(Cea708Decoder &decoder, CaptionLayout layout, const std::uint8_t *data, std::size_t size);
