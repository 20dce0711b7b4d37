// Patterns in the formats the cellular-automaton community exchanges: RLE,
// written exactly as Golly writes a whole 80 x 24 torus, and RLE or
// plaintext (.cells) read and placed on the field as Golly places them.
// Without Qt, so that a fuzzer can build it on its own.
//
// Reading takes time and memory bounded by the size of the field and of
// the text, never by the counts in it: a run is clipped to the field before
// a single cell is set, and text longer than maxInput is refused unread.
#pragma once

#include "unittavik.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pattern {

// The largest text the reader takes, in bytes. A whole field in RLE needs
// about 2 KiB; this leaves room for long comments.
inline constexpr std::size_t maxInput = 1 << 20;

// The rule the field runs, in Golly's notation for an 80 x 24 torus.
inline constexpr std::string_view ownRule = "B5678/S45678:T80,24";

// The formats the field is written in.
enum class Format { Rle, Cells };

// The field in RLE, as Golly copies a whole 80 x 24 torus: the header, the
// runs in lines of at most 70 characters, "!" and a line end.
std::string writeRle(const unittavik::RAUM &field);
// The field in plaintext: 24 lines of 80 characters, '.' dead, 'O' alive,
// so that reading it back puts every cell where it was.
std::string writeCells(const unittavik::RAUM &field);

struct Reading {
    bool ok = false;
    // Why the text is no pattern, in German; empty where it is one.
    std::string error;
    // The pattern placed on an otherwise empty field.
    unittavik::RAUM field {};
    // The rule the text names, where it is not B5678/S45678 on this torus.
    std::string otherRule;
    // Live cells that fell outside the field and were dropped.
    long long dropped = 0;
};

// Reads RLE (with or without its header, with '#' lines, LF or CRLF) or
// plaintext, and places the pattern: at its "#CXRLE Pos=x,y" plus (40, 12)
// where it has one, else centred at column 40 - w / 2 and row 12 - h / 2.
Reading read(std::string_view text);

// What the user should be told about a pattern that was read, in German:
// a foreign rule, dropped cells. Empty where there is nothing to say.
std::string remarks(const Reading &reading);

} // namespace pattern
