#pragma once

#include "pipeline/captions/captiondata.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

// Decodes one caption channel of CEA-608 closed captions (CC1 and CC2: data channels 1 and 2 of
// field 1; CC3 and CC4: those of field 2) into the text a television would show. Fed byte pairs as they arrive, one or two per frame, it keeps
// the displayed and the hidden caption memories of pop-on, roll-up and paint-on captions and
// reports when the displayed text changes. Plain data: whoever feeds it owns it, from one thread.
class Cea608Decoder {
public:
    static constexpr int rows = 15;
    static constexpr int columns = 32;

    // channel: 1 to 4 (CC1 to CC4); others decode CC1.
    explicit Cea608Decoder(int channel = 1);
    // The field whose pairs this decoder takes: 1 or 2.
    int field() const { return m_field; }

    // One byte pair as transmitted, parity bits included. Returns whether the displayed text changed.
    bool addPair(std::uint8_t first, std::uint8_t second);

    // The displayed captions: the rows that hold text, top to bottom, each without its trailing
    // blanks, joined by line feeds. Empty while nothing shows.
    QString text() const;
    // Whether a caption command or character of the decoder's channel has been seen.
    bool hasCaptions() const { return m_hasCaptions; }

private:
    enum class Mode { None, PopOn, RollUp, PaintOn, Text };
    using Row = std::array<char16_t, columns>;
    using Memory = std::array<Row, rows>;

    void control(std::uint8_t first, std::uint8_t second);
    void miscellaneous(std::uint8_t code);
    void preambleAddress(std::uint8_t first, std::uint8_t second);
    void startRollUp(int depth);
    void carriageReturn();
    void put(char16_t character);
    void backspace();
    Memory &target() { return m_mode == Mode::PopOn ? m_hidden : m_displayed; }
    bool writes() const { return m_channel == m_dataChannel && m_mode != Mode::None && m_mode != Mode::Text; }

    Memory m_displayed{};
    Memory m_hidden{};
    Mode m_mode = Mode::None;
    int m_rollUpDepth = 2;
    int m_row = rows - 1; // 0-based; the bottom row until an address moves it
    int m_column = 0;
    int m_field = 1;
    int m_dataChannel = 1; // the decoder's data channel within its field
    int m_channel = 1;     // the data channel that characters belong to
    bool m_hasCaptions = false;
    // The control pair last received: encoders send each twice in a row, and the copy is dropped.
    std::uint8_t m_lastControl[2] = {0, 0};
};

// Feeds the pairs of the decoder's field in one buffer's caption data to it, in any of the layouts
// of captiondata.h (CEA-608 pairs carry field 1 only). Returns whether the displayed text changed.
bool feedCaptionData(Cea608Decoder &decoder, CaptionLayout layout, const std::uint8_t *data, std::size_t size);
