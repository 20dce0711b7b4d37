#include "gifanimation.h"

#include <gif_lib.h>

#include <memory>

namespace gifanimation {

namespace {

int append(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<std::string *>(gif->UserData)
        ->append(reinterpret_cast<const char *>(data), std::size_t(length));
    return length;
}

} // namespace

Gif write(int width, int height, const std::vector<Frame> &frames, const std::vector<Colour> &extra)
{
    Gif out;
    const auto fail = [&](std::string why) {
        out.bytes.clear();
        out.error = std::move(why);
        return out;
    };
    if (width < 1 || height < 1 || width > 65535 || height > 65535)
        return fail("a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    if (frames.empty())
        return fail("no frame");
    const std::size_t colours = std::size(fixedColours) + extra.size();
    if (colours > 256)
        return fail(std::to_string(colours) + " colours, more than 256");
    for (const Frame &frame : frames) {
        if (frame.pixels.size() != std::size_t(width) * std::size_t(height))
            return fail("a frame of " + std::to_string(frame.pixels.size()) + " pixels");
        if (frame.delay < 0 || frame.delay > 65535)
            return fail("a delay of " + std::to_string(frame.delay));
        for (std::uint8_t pixel : frame.pixels)
            if (pixel >= colours)
                return fail("a pixel of colour " + std::to_string(pixel) + " of " + std::to_string(colours));
    }

    // The palette's size is a power of two, at least 2.
    int bits = 1;
    while ((std::size_t(1) << bits) < colours)
        ++bits;
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(
        GifMakeMapObject(1 << bits, nullptr), &GifFreeMapObject);
    if (!palette)
        return fail("no memory for the palette");
    for (int i = 0; i < palette->ColorCount; ++i)
        palette->Colors[i] = {0, 0, 0};
    std::size_t index = 0;
    for (const Colour &c : fixedColours)
        palette->Colors[index++] = {c.red, c.green, c.blue};
    for (const Colour &c : extra)
        palette->Colors[index++] = {c.red, c.green, c.blue};

    int error = 0;
    GifFileType *gif = EGifOpen(&out.bytes, append, &error);
    if (!gif)
        return fail(GifErrorString(error));
    const auto check = [&](int result) {
        if (result == GIF_ERROR && out.error.empty())
            out.error = GifErrorString(gif->Error);
        return result != GIF_ERROR;
    };
    // GIF89a, which the extensions need.
    EGifSetGifVersion(gif, true);
    bool ok = check(EGifPutScreenDesc(gif, width, height, bits, 0, palette.get()));
    // Netscape's loop: a count of 0 repeats forever.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    ok = ok && check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE))
        && check(EGifPutExtensionBlock(gif, sizeof netscape, netscape))
        && check(EGifPutExtensionBlock(gif, sizeof loop, loop)) && check(EGifPutExtensionTrailer(gif));
    for (std::size_t f = 0; ok && f < frames.size(); ++f) {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = frames[f].delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension))
            && check(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr));
        // giflib takes the pixels without const, but only reads them.
        std::vector<GifPixelType> row(std::size_t(width), 0);
        for (int y = 0; ok && y < height; ++y) {
            const auto *from = frames[f].pixels.data() + std::size_t(y) * std::size_t(width);
            row.assign(from, from + width);
            ok = check(EGifPutLine(gif, row.data(), width));
        }
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR && ok) {
        ok = false;
        out.error = GifErrorString(error);
    }
    if (!ok)
        return fail(out.error);
    return out;
}

} // namespace gifanimation
