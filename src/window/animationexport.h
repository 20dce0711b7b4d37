// A run as an animated GIF, the way teachers and the forums show these
// automata: a frame a generation (generations.h says which), each frame
// the grid's picture exact to the pixel, standing 40 ms, the whole looping
// forever.
#pragma once

#include "gifanimation.h"

#include <QImage>

#include <vector>

// The GIF of pictures of equal size, each standing 4 hundredths of a second.
gifanimation::Gif animationGif(const std::vector<QImage> &pictures);
