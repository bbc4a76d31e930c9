/*
 * Decodes just enough UTF-8 by hand to ask QChar::isSpace about a single character, without
 * converting the text. Truncated or malformed sequences count as no space.
 */
#include "csvspace.h"

#include <QChar>

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

// `at` must lie inside the text, since the first byte is read unchecked. The bytes C2 A0 give (2
// << 6) | 0x20 = 0xA0, a no-break space, so the result is 2.
size_t csvSpaceBytes(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead != '\n' && QChar::isSpace(char32_t(lead)) ? 1 : 0;
    // Unicode's spaces all lie in the first plane: two or three bytes.
    if (lead >= 0xC0 && lead < 0xE0 && at + 1 < text.size() && isContinuation(byte(1)))
        return QChar::isSpace(char32_t(((lead & 0x1F) << 6) | (byte(1) & 0x3F))) ? 2 : 0;
    if (lead >= 0xE0 && lead < 0xF0 && at + 2 < text.size() && isContinuation(byte(1))
        && isContinuation(byte(2)))
        return QChar::isSpace(
                   char32_t(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)))
                   ? 3
                   : 0;
    return 0;
}
