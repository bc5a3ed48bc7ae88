// The closed-caption decoder, fed any caption data in any of the four layouts GStreamer's caption
// meta carries. Whatever arrives, the displayed text fits a television's caption grid: at most 15
// rows of at most 32 characters, no control character but the line feeds between rows, and a
// change of it is reported.
//
// Input: a sequence of buffers, each one byte for the layout (its value modulo 4), one byte for
// its length, and that many bytes of caption data (fewer at the end of the input).
#include "fuzzsupport.h"
#include "pipeline/captions/cea608decoder.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CaptionLayout layouts[] = {CaptionLayout::Cea608Raw, CaptionLayout::Cea608S334_1A,
                                     CaptionLayout::Cea708CcData, CaptionLayout::Cea708Cdp};
    Cea608Decoder decoder;
    size_t at = 0;
    while (at + 2 <= size) {
        const CaptionLayout layout = layouts[data[at] % 4];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        at += 2;
        const QString before = decoder.text();
        const bool changed = feedCaptionData(decoder, layout, data + at, length);
        at += length;
        const QString text = decoder.text();
        // A buffer may show a caption and take it away again: then it reports a change.
        if (text != before && !changed)
            propertyBroken("the displayed text changed unreported");
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() > Cea608Decoder::rows)
            propertyBroken("more rows than the caption grid has");
        for (const QString &line : lines) {
            if (line.size() > Cea608Decoder::columns)
                propertyBroken("a row longer than the caption grid");
            for (const QChar character : line) {
                if (character.category() == QChar::Other_Control)
                    propertyBroken("a control character in the displayed text");
            }
        }
        if (!text.isEmpty() && !decoder.hasCaptions())
            propertyBroken("text shows, yet no caption was seen");
    }
    return 0;
}
