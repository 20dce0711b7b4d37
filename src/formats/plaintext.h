// Plaintext (.cells), rows of '.' for a dead cell and 'O' for a live one
// after "!" comments: written for the whole 80 x 24 torus, read as Golly
// reads it, '*' alive as well. Without Qt.
#pragma once

#include "cellruns.h"
#include "patterntext.h"
#include "unittavik.h"

#include <string>
#include <string_view>
#include <vector>

namespace pattern {

// The field in plaintext: 24 lines of 80 characters, '.' dead, 'O' alive,
// so that reading it back puts every cell where it was.
std::string writeCells(const unittavik::RAUM &field);

// Whether a line, white space aside, is a row of plaintext: '.', 'O' and
// '*' only.
bool isCellsLine(std::string_view line);

// The cells of plaintext: every line that is no "!" comment is a row.
Cells readPlainCells(const std::vector<text::Line> &lines, const Sink &sink);

} // namespace pattern
