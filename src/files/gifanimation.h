// Animated GIFs of frames of indexed pixels, written into memory with
// giflib: a small palette (black, white, the grid's silver and whatever
// colours the caller adds), each frame with its delay, looping forever.
// Without Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gifanimation {

struct Colour {
    std::uint8_t red, green, blue;
};

// The palette's first entries, in this order; further colours follow them.
inline constexpr int black = 0, white = 1, silver = 2;
inline constexpr Colour fixedColours[] = {{0, 0, 0}, {255, 255, 255}, {192, 192, 192}};

struct Frame {
    // width * height palette indices, row by row from the top left.
    std::vector<std::uint8_t> pixels;
    // How long the frame stands, in hundredths of a second.
    int delay = 4;
};

struct Gif {
    // The file's bytes; empty where it could not be written.
    std::string bytes;
    // Why it could not be written; empty where it was.
    std::string error;
};

// Every frame is width x height pixels, each an index into black, white,
// silver and then `extra`; at most 256 colours in all. The animation loops
// forever (Netscape's application extension).
Gif write(int width, int height, const std::vector<Frame> &frames, const std::vector<Colour> &extra = {});

} // namespace gifanimation
