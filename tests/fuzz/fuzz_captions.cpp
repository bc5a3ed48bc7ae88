// The caption decoders on whatever a stream's caption meta may hold: every CEA-608 channel and the
// CEA-708 services are fed the bytes in each layout, and what they show stays within a screen of
// captions: CEA-608 at most 15 rows of 32 columns, a CEA-708 service at most eight windows of 15
// rows of 42 columns. The same bytes, read as transport stream packets, name at most one language
// for each CEA-608 field and each CEA-708 service.
//
// Input: byte 0 chooses the layout (its low two bits); the rest is the buffers of consecutive
// frames, each a length byte and that many bytes (the last one cut short where the input ends).
#include "pipeline/captions/captionservices.h"
#include "pipeline/captions/cea608decoder.h"
#include "pipeline/captions/cea708decoder.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
[[noreturn]] void propertyBroken(const char *what)
{
    std::fprintf(stderr, "Property broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void checkScreen(const QString &text, int rows, int columns)
{
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > rows)
        propertyBroken("more rows than a screen of captions holds");
    for (const QString &line : lines) {
        if (line.size() > columns)
            propertyBroken("a row longer than a screen of captions holds");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto layout = CaptionLayout(data[0] & 0x03);
    std::array<Cea608Decoder, 4> channels{Cea608Decoder(1), Cea608Decoder(2), Cea608Decoder(3), Cea608Decoder(4)};
    Cea708Decoder services;
    for (std::size_t at = 1; at < size;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        // A buffer of its own, so that a read past its end is caught.
        const std::vector<std::uint8_t> buffer(data + at + 1, data + at + 1 + length);
        for (Cea608Decoder &channel : channels)
            feedCaptionData(channel, layout, buffer.data(), buffer.size());
        feedCea708Data(services, layout, buffer.data(), buffer.size());
        at += 1 + length;
    }
    for (const Cea608Decoder &channel : channels)
        checkScreen(channel.text(), Cea608Decoder::rows, Cea608Decoder::columns);
    CaptionServices tables;
    tables.addPackets(data + 1, size - 1);
    if (tables.languages().size() > 2 + 63)
        propertyBroken("more caption languages than tracks");
    for (const QString &language : tables.languages()) {
        if (language.isEmpty())
            propertyBroken("a caption track with an empty language");
    }
    for (int service = Cea708Decoder::firstService; service <= Cea708Decoder::lastService; ++service)
        checkScreen(services.text(service), Cea708Decoder::windowCount * Cea708Decoder::maximumRows,
                    Cea708Decoder::maximumColumns);
    return 0;
}
