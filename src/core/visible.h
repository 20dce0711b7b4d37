// Text from outside (a file's name, a rule, a remark) as the user may safely
// see it, in a message or on a terminal: control characters and the marks
// that turn the direction of text are written out visibly, so that none of
// them can break a line, colour a terminal, set its title or make a name
// read backwards ("…exe.rle" as though it ended in ".rle"). Without Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The UTF-8 character at the front of a text: its number in Unicode and
// its length in bytes; a length of 0 where no well-formed character
// starts there.
struct Character {
    char32_t code = 0;
    std::size_t length = 0;
};
Character firstCharacter(std::string_view utf8);

// The UTF-8 text with each control character and each bidirectional
// control written out: a newline as \n, a tab as \t, a carriage return as
// \r, any other byte below 32 and DEL as \x1B and the like, the C1 controls
// and the bidirectional marks and overrides as \u202E and the like; a byte
// that starts no UTF-8 character as \xFF and the like. Everything else
// stays as it is.
std::string visible(std::string_view utf8);
