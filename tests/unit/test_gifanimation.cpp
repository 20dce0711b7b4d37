// Animated GIFs as giflib reads them back: the frames, their delays, the
// endless loop, the palette and every pixel.
#include "gifanimation.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using gifanimation::Colour;
using gifanimation::Frame;

// A read position in bytes that belong to someone else: the string is held by reference and must
// outlive the reading.
struct Source {
    const std::string &bytes;
    std::size_t at = 0;
};

// giflib calls this for its input and gets the Source back through UserData. A request past the
// end is cut to what is left, so a truncated file yields a short count, which giflib reports as a
// read error, and no read beyond the string.
int readFrom(GifFileType *gif, GifByteType *to, int length)
{
    auto *source = static_cast<Source *>(gif->UserData);
    const std::size_t n = std::min(std::size_t(length), source->bytes.size() - source->at);
    std::memcpy(to, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

// giflib's own reading of a whole file.
class Slurped {
public:
    explicit Slurped(const std::string &bytes)
        : m_source {bytes}
    {
        // A failed open reports through the local variable and returns null; a failed slurp leaves
        // its code in the handle. Both end up in why, which stays empty when the file was read
        // whole, so tests check it before they touch gif.
        int error = 0;
        gif = DGifOpen(&m_source, readFrom, &error);
        if (gif && DGifSlurp(gif) != GIF_OK)
            error = gif->Error;
        if (error)
            why = GifErrorString(error);
    }
    ~Slurped()
    {
        // Closing also frees the saved images, so pointers taken from gif are good just as long as
        // this object lives.
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
    // A copy would close the same handle a second time, and its UserData would still point into
    // the first object.
    Slurped(const Slurped &) = delete;
    Slurped &operator=(const Slurped &) = delete;

    GifFileType *gif = nullptr;
    std::string why;

private:
    Source m_source;
};

// How many times the Netscape extension says to play the frames, 0 for
// forever; -1 where there is none.
int loops(const GifFileType *gif)
{
    // The extension takes two neighbouring blocks: the 11-byte name, then three bytes holding a 1
    // and the count, low byte first. Bytes 1, 5, 1 would give 5 + 256 = 261. Stopping at i + 1 <
    // count keeps the look at the second block inside the array.
    const auto find = [](const ExtensionBlock *blocks, int count) {
        for (int i = 0; i + 1 < count; ++i)
            if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11
                && std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3
                && blocks[i + 1].Bytes[0] == 1)
                return blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
        return -1;
    };
    // giflib hangs extensions that precede an image on that image, and those after the last image
    // on the file itself, so the first image is searched first.
    if (gif->ImageCount > 0) {
        const int first = find(gif->SavedImages[0].ExtensionBlocks, gif->SavedImages[0].ExtensionBlockCount);
        if (first >= 0)
            return first;
    }
    return find(gif->ExtensionBlocks, gif->ExtensionBlockCount);
}

TEST(GifAnimation, ReadsBackFrameByFrame)
{
    constexpr int width = 7, height = 5;
    std::vector<Frame> frames;
    for (int f = 0; f < 3; ++f) {
        Frame frame;
        frame.delay = f == 1 ? 100 : 4;
        // Adding f shifts each index by one per frame, so every pixel differs from the frame
        // before. The changed rectangle is then the whole picture, which is why the checks below
        // can expect full-size, opaque frames.
        for (int i = 0; i < width * height; ++i)
            frame.pixels.push_back(std::uint8_t((i + f) % 5));
        frames.push_back(frame);
    }
    // These follow the three built-in colours, so they take the indices 3 and 4 that the pixels
    // use.
    const std::vector<Colour> extra = {{255, 0, 0}, {10, 20, 30}};
    const gifanimation::Gif written = gifanimation::write(width, height, frames, extra);
    ASSERT_EQ(written.error, "");
    ASSERT_EQ(written.bytes.substr(0, 6), "GIF89a");

    const Slurped read(written.bytes);
    ASSERT_EQ(read.why, "");
    const GifFileType *gif = read.gif;
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, height);
    EXPECT_EQ(loops(gif), 0) << "looping forever";
    ASSERT_NE(gif->SColorMap, nullptr);
    // A GIF colour table has a power of two entries, so five colours come back as eight; the ones
    // past the fifth are not checked.
    ASSERT_GE(gif->SColorMap->ColorCount, 5);
    const Colour palette[] = {{0, 0, 0}, {255, 255, 255}, {192, 192, 192}, {255, 0, 0}, {10, 20, 30}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const GifColorType c = gif->SColorMap->Colors[i];
        EXPECT_EQ(c.Red, palette[i].red);
        EXPECT_EQ(c.Green, palette[i].green);
        EXPECT_EQ(c.Blue, palette[i].blue);
    }
    ASSERT_EQ(gif->ImageCount, 3);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const SavedImage &image = gif->SavedImages[f];
        EXPECT_EQ(image.ImageDesc.Width, width);
        EXPECT_EQ(image.ImageDesc.Height, height);
        GraphicsControlBlock control {};
        ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, f, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, frames[std::size_t(f)].delay);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(std::vector<std::uint8_t>(image.RasterBits, image.RasterBits + width * height),
            frames[std::size_t(f)].pixels);
    }
}

// The grid's own colours alone, on a field-sized picture.
TEST(GifAnimation, ThreeColoursOfAGrid)
{
    Frame frame;
    // Cells of 10 x 20 pixels in a chequerboard, with a silver line before each and one at the
    // end: 80 * 10 + 1 = 801 and 24 * 20 + 1 = 481. Pixel (11, 1) lies in column 1, row 0; the sum
    // 1 is odd, so it is black.
    for (int i = 0; i < 801 * 481; ++i)
        frame.pixels.push_back(i % 801 % 10 == 0 || i / 801 % 20 == 0 ? gifanimation::silver
                : (i / 801 / 20 + i % 801 / 10) % 2                   ? gifanimation::black
                                                                      : gifanimation::white);
    const gifanimation::Gif written = gifanimation::write(801, 481, {frame});
    ASSERT_EQ(written.error, "");
    const Slurped read(written.bytes);
    ASSERT_EQ(read.why, "");
    ASSERT_EQ(read.gif->ImageCount, 1);
    EXPECT_EQ(read.gif->SColorMap->ColorCount, 4);
    GraphicsControlBlock control {};
    ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, 0, &control), GIF_OK);
    // The frame set no delay, so this is the default of Frame.
    EXPECT_EQ(control.DelayTime, 4);
    const SavedImage &image = read.gif->SavedImages[0];
    EXPECT_EQ(std::vector<std::uint8_t>(image.RasterBits, image.RasterBits + 801 * 481), frame.pixels);
}

// A refused picture must give its reason and no bytes at all, even when, as with the wrong-sized
// second frame, a good frame came before it. In the last row 254 extra colours and the three
// built-in ones make 257.
TEST(GifAnimation, RefusesWhatNoGifHolds)
{
    Frame two;
    two.pixels.assign(4, 0);
    Frame wrong = two;
    wrong.pixels[3] = 3; // past black, white and silver
    Frame small;
    small.pixels.assign(3, 0);
    const struct {
        const char *what;
        int width, height;
        std::vector<Frame> frames;
        std::vector<Colour> extra;
        std::string error;
    } cases[] = {
        {"no frame", 2, 2, {}, {}, "no frame"},
        {"no size", 0, 2, {two}, {}, "a size of 0 x 2 pixels"},
        {"a frame of the wrong size", 2, 2, {two, small}, {}, "a frame of 3 pixels"},
        {"a pixel past the palette", 2, 2, {wrong}, {}, "a pixel of colour 3 of 3"},
        {"too many colours", 2, 2, {two}, std::vector<Colour>(254), "257 colours, more than 256"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const gifanimation::Gif written = gifanimation::write(c.width, c.height, c.frames, c.extra);
        EXPECT_EQ(written.error, c.error);
        EXPECT_EQ(written.bytes, "");
    }
}

// The pictures a file's frames show one after another, as palette
// indices: each frame drawn over the one before, its transparent pixels
// leaving what was there.
std::vector<std::vector<std::uint8_t>> shown(const GifFileType *gif)
{
    std::vector<std::vector<std::uint8_t>> pictures;
    // 255 is an index these pictures do not use, so a pixel that no frame has drawn shows up as a
    // difference.
    std::vector<std::uint8_t> canvas(std::size_t(gif->SWidth) * std::size_t(gif->SHeight), 255);
    for (int f = 0; f < gif->ImageCount; ++f) {
        const SavedImage &image = gif->SavedImages[f];
        GraphicsControlBlock control {};
        DGifSavedExtensionToGCB(const_cast<GifFileType *>(gif), f, &control);
        // The canvas is carried over from frame to frame without clearing, which is right for this
        // disposal mode alone.
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT) << "frame " << f;
        const GifImageDesc &d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
                // An opaque frame has NO_TRANSPARENT_COLOR, which is -1 and equals no index, so
                // all its pixels are drawn. The target adds the frame's offset: the first pixel of
                // a frame at 12, 7 on a canvas 100 wide lands at 7 * 100 + 12 = 712.
                if (index != control.TransparentColor)
                    canvas[std::size_t(d.Top + y) * std::size_t(gif->SWidth) + std::size_t(d.Left + x)]
                        = std::uint8_t(index);
            }
        pictures.push_back(canvas);
    }
    return pictures;
}

// Each frame after the first is the rectangle of the pixels that changed,
// those in it that stayed transparent where that is shorter, one
// transparent pixel where nothing changed; the frames shown are the frames
// given.
TEST(GifAnimation, LaterFramesHoldWhatChanged)
{
    constexpr int width = 100, height = 80;
    const auto at = [](int x, int y) { return std::size_t(y) * width + std::size_t(x); };
    std::vector<Frame> frames(1);
    for (int i = 0; i < width * height; ++i)
        frames[0].pixels.push_back(
            std::uint8_t(i % width % 10 == 0 ? gifanimation::silver : gifanimation::white));
    // Each change works on a copy of the latest frame, so the changes add up and their order
    // decides the expected rectangles.
    const auto next = [&](auto change) {
        Frame frame = frames.back();
        change(frame.pixels);
        frames.push_back(frame);
    };
    // A few pixels far apart: their rectangle, mostly transparent.
    next([&](auto &p) {
        // The rectangle spans both pixels: 40 - 12 + 1 = 29 wide and 20 - 7 + 1 = 14 high, with
        // two changed pixels out of 406.
        p[at(12, 7)] = gifanimation::black;
        p[at(40, 20)] = gifanimation::black;
    });
    // Nothing.
    next([](auto &) {});
    // One pixel back.
    next([&](auto &p) { p[at(40, 20)] = gifanimation::white; });
    // Nearly every pixel of a large area: stored as it is.
    next([&](auto &p) {
        // The value comes down to y % 3. Row 79 turns white, which most of it was already, but its
        // silver columns change and carry the rectangle down to the last row.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((x + y) % 7 != 0)
                    p[at(x, y)] = std::uint8_t((x * 3 + y) % 3);
    });
    const struct {
        int left, top, width, height;
        bool transparent;
    } expected[] = {
        {0, 0, width, height, false},
        {12, 7, 29, 14, true},
        {0, 0, 1, 1, true},
        {40, 20, 1, 1, false},
        {0, 0, width, height, false},
    };
    const gifanimation::Gif written = gifanimation::write(width, height, frames);
    ASSERT_EQ(written.error, "");
    const Slurped read(written.bytes);
    ASSERT_EQ(read.why, "");
    ASSERT_EQ(read.gif->ImageCount, int(frames.size()));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f);
        const GifImageDesc &d = read.gif->SavedImages[f].ImageDesc;
        EXPECT_EQ(d.Left, expected[f].left);
        EXPECT_EQ(d.Top, expected[f].top);
        EXPECT_EQ(d.Width, expected[f].width);
        EXPECT_EQ(d.Height, expected[f].height);
        GraphicsControlBlock control {};
        ASSERT_EQ(DGifSavedExtensionToGCB(read.gif, int(f), &control), GIF_OK);
        // Which index serves as the transparent one is left to the writer; the test asks just
        // whether there is one.
        EXPECT_EQ(control.TransparentColor != NO_TRANSPARENT_COLOR, expected[f].transparent);
    }
    const std::vector<std::vector<std::uint8_t>> pictures = shown(read.gif);
    for (std::size_t f = 0; f < frames.size(); ++f)
        EXPECT_EQ(pictures[f], frames[f].pixels) << "frame " << f;
}

// Bytes the sink refuses end the writing, with the reason.
TEST(GifAnimation, ASinkThatRefusesEndsTheWriting)
{
    std::size_t taken = 0, offered = 0;
    // The refused piece counts as offered too, and offered does not shrink, so after the first
    // refusal every later piece is refused as well.
    gifanimation::Writer writer(4, 4, {}, [&](const std::uint8_t *, std::size_t length) {
        offered += length;
        if (offered > 40)
            return false;
        taken += length;
        return true;
    });
    ASSERT_TRUE(writer.ok());
    const std::vector<std::uint8_t> pixels(16, gifanimation::black);
    bool added = true;
    for (int f = 0; f < 10 && added; ++f)
        added = writer.add(pixels.data(), 4);
    EXPECT_FALSE(added);
    // Closing after a failed add must report the failure again, so a caller that checks just
    // close() still learns of it.
    EXPECT_FALSE(writer.close());
    EXPECT_NE(writer.error(), "");
    EXPECT_LE(taken, 40u);
}

} // namespace
