// The generations a run shows when it is saved as an animation: from a
// field on, until the run has ended and shown whole cycles of its end.
// Stepped from copies: the core's fields A and B stay as they are. Without
// Qt.
#pragma once

#include "packedfield.h"
#include "unittavik.h"

#include <vector>

// The generations a run shows, from start (generation 0) on, a bit a cell:
// up to the generation at which its end becomes known (still from k: k + 1;
// blinking from k: k + 2), and for a blinking end one more, so that the
// generations from k on are whole cycles and the animation, looping, goes
// from the end's second field back to the start; or up to generation most.
std::vector<PackedField> generationsToShow(const unittavik::RAUM &start, int most = 1000);
