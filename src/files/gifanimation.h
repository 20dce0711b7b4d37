// Animated GIFs of frames of indexed pixels, written with giflib as the
// frames come: a small palette (black, white, the grid's silver and
// whatever colours the caller adds), each frame with its delay, looping
// forever. Each frame after the first is stored as the rectangle of the
// pixels that changed since the frame before, with the pixels in it that
// stayed as they were transparent, over the frame before (which is never
// disposed of), so that a run whose cells change here and there makes a
// small file. The writer keeps one frame, whatever their number. Without Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gifanimation {

struct Colour {
    std::uint8_t red, green, blue;
};

// The palette's first entries, in this order; further colours follow them.
inline constexpr int black = 0, white = 1, silver = 2;
inline constexpr Colour fixedColours[] = {{0, 0, 0}, {255, 255, 255}, {192, 192, 192}};

// Takes the file's bytes as they are made, in order; false where they
// could not be taken, which ends the writing.
using Sink = std::function<bool(const std::uint8_t *bytes, std::size_t length)>;

class Writer {
public:
    // Begins a file of frames width x height pixels, each an index into
    // black, white, silver and then extra, at most 256 colours in all, and
    // writes its header to sink. The animation loops forever (Netscape's
    // application extension).
    Writer(int width, int height, const std::vector<Colour> &extra, Sink sink);
    // A writer that was not closed leaves its file unfinished.
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Writes the next frame: width * height palette indices, row by row
    // from the top left, standing delay hundredths of a second.
    bool add(const std::uint8_t *pixels, int delay);
    // Ends the file.
    bool close();

    bool ok() const { return m_error.empty(); }
    // Why the file could not be written; empty while it can.
    const std::string &error() const { return m_error; }

private:
    struct Giflib;
    bool fail(std::string why);
    // The bytes the rectangle's pixels as they stand take as an image.
    std::size_t trial(int width, int height);
    // Rectangles of fewer pixels are stored with transparency untried.
    static constexpr std::size_t trialArea = 64 * 64;

    int m_width, m_height;
    int m_colours; // the palette's colours in use
    int m_transparent; // the index that leaves a pixel as it was, or -1 where all 256 are colours
    Sink m_sink;
    std::unique_ptr<Giflib> m_gif;
    bool m_first = true;
    // The picture as the frames so far leave it, and the rectangle of the
    // frame being written.
    std::vector<std::uint8_t> m_shown, m_rectangle;
    std::string m_error;
};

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

// The whole file of frames already made, in memory.
Gif write(int width, int height, const std::vector<Frame> &frames, const std::vector<Colour> &extra = {});

} // namespace gifanimation
