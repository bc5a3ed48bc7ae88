#include "pipeline/captions/captiondata.h"

#include <algorithm>

bool ccDataTriplets(CaptionLayout layout, const std::uint8_t *&data, std::size_t &size)
{
    if (layout == CaptionLayout::Cea708CcData)
        return size >= 3;
    if (layout != CaptionLayout::Cea708Cdp)
        return false;
    // Header: identifier 0x9669, length, frame rate, flags, sequence counter (7 bytes); then a
    // time code section (0x71, 5 bytes) when flag 0x80 is set; then the cc_data section (0x72,
    // a count in its low five bits, the triplets) when flag 0x40 is set.
    if (size < 7 || data[0] != 0x96 || data[1] != 0x69)
        return false;
    const std::size_t length = std::min<std::size_t>(data[2], size);
    const std::uint8_t flags = data[4];
    std::size_t at = 7;
    if (flags & 0x80)
        at += 5;
    if (!(flags & 0x40) || at + 2 > length || data[at] != 0x72)
        return false;
    const std::size_t count = data[at + 1] & 0x1F;
    at += 2;
    size = std::min(count * 3, length - at);
    data += at;
    return size >= 3;
}
