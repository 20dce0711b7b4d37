/*
 * Turns UTF-8 text into a form whose control and direction-changing characters show as escapes.
 * The decoder takes one character off the front and reports length 0 for empty or malformed input;
 * the loop in visible relies on that to tell a bad byte from a character, and shortens its view on
 * each pass.
 */
#include "visible.h"

#include <cstdint>
#include <cstdio>

namespace {

bool bidirectionalControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

Character firstCharacter(std::string_view s)
{
    if (s.empty())
        return {};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(0);
    // The length a lead byte gives: 0xxxxxxx, 110xxxxx, 1110xxxx, 11110xxx.
    std::size_t length = 0;
    // For n = 2 this compares lead >> 5 with 3 << 1, binary 110. A continuation byte (10xxxxxx)
    // matches no n, so length stays 0.
    for (std::size_t n = 1; n <= 4 && length == 0; ++n)
        if ((lead >> (n == 1 ? 7 : 7 - n)) == (n == 1 ? 0u : (0xFFu >> (8 - n)) << 1))
            length = n;
    if (length == 0 || length > s.size())
        return {};
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no
    // characters.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach, and are refused.
    if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return {};
    return {c, length};
}

std::string visible(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    char written[16];
    while (!utf8.empty()) {
        const auto [c, length] = firstCharacter(utf8);
        if (length == 0) {
            std::snprintf(written, sizeof written, "\\x%02X", unsigned(static_cast<unsigned char>(utf8[0])));
            out += written;
            // Only one byte goes, so decoding resumes at the very next: E2 41 gives \xE2 and then
            // A.
            utf8.remove_prefix(1);
            continue;
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            std::snprintf(written, sizeof written, "\\x%02X", unsigned(c));
            out += written;
        } else if ((c >= 0x80 && c <= 0x9F) || bidirectionalControl(c)) {
            // Four digits suffice, as no character in this branch lies above U+2069.
            std::snprintf(written, sizeof written, "\\u%04X", unsigned(c));
            out += written;
        } else
            out += utf8.substr(0, length);
        utf8.remove_prefix(length);
    }
    return out;
}
