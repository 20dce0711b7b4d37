// Patterns in the formats the cellular-automaton community exchanges: RLE,
// written exactly as Golly writes a whole 80 x 24 torus; RLE (of two
// states or more), plaintext (.cells), Life 1.05 and 1.06 and Golly's
// macrocell read and placed on the field as Golly places them. Here the
// text is told by its opening to the reader of its format (rle.h,
// plaintext.h, life.h, macrocell.h), and the pattern placed. The writers
// (writeRle, writeCells) come with their formats' headers, the table of
// formats with formats.h. Without Qt, so that a fuzzer can build it on its
// own.
//
// Reading takes time and memory bounded by the size of the field and of
// the text, never by the counts in it: a run is clipped to the field before
// a single cell is set, and text longer than maxInput is refused unread.
#pragma once

#include "formats.h"
#include "plaintext.h"
#include "rle.h"
#include "rulefamily.h"
#include "unittavik.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pattern {

// The largest text the reader takes, in bytes. A whole field in RLE needs
// about 2 KiB; this leaves room for long comments.
inline constexpr std::size_t maxInput = 1 << 20;

struct Reading {
    bool ok = false;
    // Why the text is no pattern, in German; empty where it is one.
    std::string error;
    // The pattern placed on an otherwise empty field.
    unittavik::RAUM field {};
    // The rule the text names, where it is not B5678/S45678 on this torus.
    std::string otherRule;
    // Live cells that fell outside the field and were dropped; INT64_MAX
    // where there were more than that (a huge macrocell tree).
    long long dropped = 0;

    Format format = Format::Rle;
    // How cells of more than two states were taken: by the family of the
    // rule (Two where they were none, or the rule has two states).
    States states = States::Two;
    // The states of a Generations rule.
    int stateCount = 2;
    // RLE without its closing '!': what was there was read.
    bool unterminated = false;
    // The live cells on the field; 0 for a pattern of none, which is a
    // pattern all the same.
    long long live = 0;
};

// Reads a pattern, with lines ended by LF, CRLF or CR, and places it where
// Golly places it on this torus:
// - RLE, with or without its header, with '#' lines: at its
//   "#CXRLE Pos=x,y" plus (40, 12) where it has one; else, where it fits,
//   centred at column 40 - w / 2 and row 12 - h / 2, and where it does not,
//   from the top left corner;
// - plaintext: as RLE without a position;
// - Life 1.05 and 1.06, and macrocell: Golly's cell (x, y) at (x + 40, y + 12).
// Cells of more states are alive or dead by the rule's family (States).
Reading read(std::string_view text);

// What the user should be told about a pattern that was read, in German:
// a foreign rule and how its states were read, a missing end, dropped
// cells, a pattern without live cells. Empty where there is nothing to say.
std::string remarks(const Reading &reading);

} // namespace pattern
