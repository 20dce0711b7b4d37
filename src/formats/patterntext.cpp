#include "patterntext.h"

#include "visible.h"

#include <cctype>
#include <cstdio>

namespace pattern::text {

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 1;
    // Most texts have no CR at all; they are split at LF alone, which is faster.
    const bool cr = text.find('\r') != std::string_view::npos;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = cr ? text.find_first_of("\r\n", start) : text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back({text.substr(start, end - start), number++});
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (!isSpace(c))
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::int64_t> number(std::string_view &s, bool sign)
{
    bool negative = false;
    if (sign && !s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !isDigit(s[0]))
        return std::nullopt;
    std::int64_t value = 0;
    while (!s.empty() && isDigit(s[0])) {
        value = value * 10 + (s[0] - '0');
        if (value > largest)
            return std::nullopt;
        s.remove_prefix(1);
    }
    return negative ? -value : value;
}

std::string shortened(std::string_view s)
{
    constexpr int most = 40;
    int characters = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A byte that starts a character, not one that continues it.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && ++characters > most)
            return visible(s.substr(0, i)) + "…";
    }
    return visible(s);
}

std::string shown(std::string_view from)
{
    const auto u = static_cast<unsigned char>(from[0]);
    if (u > 32 && u < 127)
        return std::string("„") + from[0] + "“";
    // A character beyond ASCII by itself and its number in Unicode; a
    // control character, or a byte that starts none, by its code.
    if (const Character c = firstCharacter(from); u >= 0x80 && c.length > 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c.code));
        return "„" + visible(from.substr(0, c.length)) + "“ (" + code + ")";
    }
    return "mit dem Code " + std::to_string(unsigned(u));
}

std::string atLine(int number) { return "Zeile " + std::to_string(number) + ": "; }

} // namespace pattern::text
