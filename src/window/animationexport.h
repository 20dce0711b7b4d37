// A run as an animated GIF, the way teachers and the forums show these
// automata: from the field now on, a frame a generation, until the run has
// ended and shown one more cycle of its end, or after the most generations
// given; each frame the grid's picture exact to the pixel, standing 40 ms,
// the whole looping forever.
#pragma once

#include "gifanimation.h"
#include "unittavik.h"

#include <QImage>

#include <functional>
#include <vector>

// The generations a run shows, from start (generation 0) on: up to the
// generation at which its end becomes known (still: k + 1, period 2:
// k + 2), then one more cycle of it (one generation, or two), or up to
// generation most. Steps copies; A and B stay as they are.
std::vector<unittavik::RAUM> generationsToShow(const unittavik::RAUM &start, int most = 1000);

// The GIF of pictures of equal size, each standing 4 hundredths of a second.
gifanimation::Gif animationGif(const std::vector<QImage> &pictures);
