// Alan Hensel's Life 1.05 and 1.06 (.lif, .life), read as Golly reads
// both. tavik writes neither. Without Qt.
#pragma once

#include "cellruns.h"
#include "patterntext.h"

#include <string>
#include <string_view>
#include <vector>

namespace pattern {

// "#P x y" starts a block of rows of '.' and '*' with its top left cell at
// (x, y), a line "x y" is a live cell; '#' lines are comments, but for
// "#R rule" and "#N" (Conway's rule), which set rule. The cells go to sink
// in Golly's coordinates; format names the format in error messages.
Cells readLifeCells(
    const std::vector<text::Line> &lines, std::string_view format, std::string &rule, const Sink &sink);

} // namespace pattern
