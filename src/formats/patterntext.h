// What the pattern readers share about text: its lines, whatever ends them,
// white space, numbers and how a piece of the user's text is quoted in a
// message. Without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pattern::text {

struct Line {
    std::string_view text; // without its line end
    int number; // 1-based
};

// The lines of a text ended by LF, CRLF or CR alone (old Mac files), as
// Golly splits them: CR followed by LF is one line end.
std::vector<Line> splitLines(std::string_view text);

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view s);

// Lower case, without white space.
std::string lower(std::string_view s);

// Beyond the largest grid there is: no count or position in a pattern for
// any program goes past this.
inline constexpr std::int64_t largest = INT32_MAX;

// A whole number at the front of s, taken off it; nothing where none
// stands there or where it is beyond any grid.
std::optional<std::int64_t> number(std::string_view &s, bool sign);

// Text of the user's as a message quotes it: at most 40 characters, the
// rest cut off with "…", never inside a UTF-8 sequence, and its control
// characters written out (visible.h).
std::string shortened(std::string_view s);

// The character at the front of from as the user should read it in a
// message: printable ASCII in quotes, a character beyond ASCII in quotes
// with its number in Unicode („٣“ (U+0663)), a control character or a
// byte that starts no character by its code.
std::string shown(std::string_view from);

std::string atLine(int number);

} // namespace pattern::text
