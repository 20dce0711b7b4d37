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

struct Source {
    const std::string &bytes;
    std::size_t at = 0;
};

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
        int error = 0;
        gif = DGifOpen(&m_source, readFrom, &error);
        if (gif && DGifSlurp(gif) != GIF_OK)
            error = gif->Error;
        if (error)
            why = GifErrorString(error);
    }
    ~Slurped()
    {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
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
    const auto find = [](const ExtensionBlock *blocks, int count) {
        for (int i = 0; i + 1 < count; ++i)
            if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11
                && std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3
                && blocks[i + 1].Bytes[0] == 1)
                return blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
        return -1;
    };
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
        for (int i = 0; i < width * height; ++i)
            frame.pixels.push_back(std::uint8_t((i + f) % 5));
        frames.push_back(frame);
    }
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
    EXPECT_EQ(control.DelayTime, 4);
    const SavedImage &image = read.gif->SavedImages[0];
    EXPECT_EQ(std::vector<std::uint8_t>(image.RasterBits, image.RasterBits + 801 * 481), frame.pixels);
}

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

} // namespace
