// RLE, the format the cellular-automaton community exchanges most: written
// exactly as Golly writes a whole 80 x 24 torus, read as Golly reads it,
// with or without its header and of two states or more. Without Qt.
#pragma once

#include "cellruns.h"
#include "patterntext.h"
#include "rulefamily.h"
#include "unittavik.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pattern {

// The rule the field runs, in Golly's notation for an 80 x 24 torus.
inline constexpr std::string_view ownRule = "B5678/S45678:T80,24";

// The field in RLE, as Golly copies a whole 80 x 24 torus: the header, the
// runs in lines of at most 70 characters, "!" and a line end.
std::string writeRle(const unittavik::RAUM &field);

// What the text says about the pattern, before its cells.
struct RleHeader {
    bool sized = false;
    std::int64_t width = 0, height = 0;
    bool placed = false;
    std::int64_t left = 0, top = 0;
    std::string rule; // as written, empty where none
};

// Reads the lines before the cells: '#' lines, of which Golly's "#CXRLE
// Pos=x,y" places the pattern, and the header "x = 3, y = 2, rule = B3/S23"
// where there is one. first becomes the first line of cells. An error
// message, empty where the header reads.
std::string readRleHeader(const std::vector<text::Line> &lines, std::size_t &first, RleHeader &header);

// The cells of RLE, from the first line after the header; every live run
// goes to sink, with the states that rule counts as alive.
Cells readRleCells(const std::vector<text::Line> &lines, std::size_t first, States states, const Sink &sink);

} // namespace pattern
