/*
 * Encodes indexed pictures as a looping GIF, handing the bytes to a sink while frames are added.
 * The constructor writes the header and palette, add stores each frame as its difference from the
 * picture kept in m_shown, and close ends the file. A second giflib file, whose output is only
 * counted, lets add compare two ways of storing the same rectangle. The first failure is kept in
 * m_error and makes every later add return false. The free function write drives a Writer over
 * frames already in memory and collects the bytes in a string.
 */
#include "gifanimation.h"

#include <gif_lib.h>

#include <algorithm>

namespace gifanimation {

// Defined here so that the header needs no gif_lib.h. The pointers own their files but do not
// close them: Writer::close and the destructor do, and a null pointer means there is nothing to
// close.
struct Writer::Giflib {
    GifFileType *file = nullptr;
    // A second file, of which only the length counts: each way a frame
    // may be stored is tried on it, and the shorter one written.
    GifFileType *trial = nullptr;
    // A running total over all trials, never reset; Writer::trial takes the difference.
    std::size_t trialBytes = 0;
};

namespace {

// Reports every byte as written, so that giflib carries on although nothing is stored.
int toCount(GifFileType *gif, const GifByteType *, int length)
{
    *static_cast<std::size_t *>(gif->UserData) += std::size_t(std::max(length, 0));
    return length;
}

// A refusal by the sink becomes a count of 0, which giflib takes for a failed write and turns into
// GIF_ERROR.
int toSink(GifFileType *gif, const GifByteType *data, int length)
{
    const Sink &sink = *static_cast<const Sink *>(gif->UserData);
    return length <= 0 || sink(data, std::size_t(length)) ? length : 0;
}

// The rectangle of the pixels in which two pictures differ.
struct Rectangle {
    int left, top, width, height;
};
// Narrows from top and bottom by whole rows, then from both sides. If columns 3 and 7 differ in
// row 2 and column 5 in row 4, the result is left 3, top 2, width 5, height 3. Equal pictures give
// a width of 0.
Rectangle changed(const std::uint8_t *before, const std::uint8_t *after, int width, int height)
{
    int top = 0, bottom = height - 1;
    const auto row = [&](int y) { return std::size_t(y) * std::size_t(width); };
    const auto same = [&](int y) { return std::equal(after + row(y), after + row(y + 1), before + row(y)); };
    while (top < height && same(top))
        ++top;
    if (top == height)
        return {0, 0, 0, 0};
    // Needs no bound: row top is known to differ, so the loop stops there at the latest.
    while (same(bottom))
        --bottom;
    // Start values beyond either edge, so that the first row is scanned in full; later rows are
    // scanned only outside the columns already found.
    int left = width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t *a = after + row(y), *b = before + row(y);
        int x = 0;
        while (x < left && a[x] == b[x])
            ++x;
        left = std::min(left, x);
        x = width - 1;
        while (x > right && a[x] == b[x])
            --x;
        right = std::max(right, x);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

Writer::Writer(int width, int height, const std::vector<Colour> &extra, Sink sink)
    : m_width(width)
    , m_height(height)
    , m_colours(int(std::size(fixedColours) + extra.size()))
    , m_transparent(m_colours < 256 ? m_colours : -1)
    , m_sink(std::move(sink))
    , m_gif(std::make_unique<Giflib>())
{
    // GIF stores sizes in 16 bits. Returning here leaves both giflib files null, which close and
    // the destructor allow for.
    if (width < 1 || height < 1 || width > 65535 || height > 65535) {
        fail("a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return;
    }
    if (m_colours > 256) {
        fail(std::to_string(m_colours) + " colours, more than 256");
        return;
    }
    // The palette's size is a power of two, at least 2, with room for the
    // transparent index where there is any; the fewer its bits, the shorter
    // the codes.
    const int used = m_transparent >= 0 ? m_colours + 1 : m_colours;
    // The three fixed colours and the transparent index make 4 entries and 2 bits; one extra
    // colour makes 5 entries and needs 3 bits.
    int bits = 1;
    while ((1 << bits) < used)
        ++bits;
    const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(
        GifMakeMapObject(1 << bits, nullptr), &GifFreeMapObject);
    if (!palette) {
        fail("no memory for the palette");
        return;
    }
    for (int i = 0; i < palette->ColorCount; ++i)
        palette->Colors[i] = {0, 0, 0};
    int index = 0;
    for (const Colour &c : fixedColours)
        palette->Colors[index++] = {c.red, c.green, c.blue};
    for (const Colour &c : extra)
        palette->Colors[index++] = {c.red, c.green, c.blue};

    int error = 0;
    // giflib keeps the address of m_sink, so the Writer must stay where it is; its deleted copy
    // operations see to that.
    m_gif->file = EGifOpen(&m_sink, toSink, &error);
    if (!m_gif->file) {
        fail(GifErrorString(error));
        return;
    }
    GifFileType *gif = m_gif->file;
    // GIF89a, which the extensions need.
    EGifSetGifVersion(gif, true);
    // Netscape's loop: a count of 0 repeats forever.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The first byte is the sub-block's number, the other two the loop count, low byte first.
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutScreenDesc(gif, width, height, bits, 0, palette.get()) == GIF_ERROR
        || EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_ERROR
        || EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR
        || EGifPutExtensionTrailer(gif) == GIF_ERROR)
        fail(GifErrorString(gif->Error));
    // The trial file gets the same palette size as the real one, since that sets the width of the
    // codes and so the lengths being compared.
    m_gif->trial = EGifOpen(&m_gif->trialBytes, toCount, &error);
    if (!m_gif->trial || EGifPutScreenDesc(m_gif->trial, width, height, bits, 0, palette.get()) == GIF_ERROR)
        fail("no memory for a trial");
}

// The position is always 0, 0, as it takes the same bytes wherever the rectangle lies. A failure
// returns the largest size, so that this way of storing never wins by being shorter.
std::size_t Writer::trial(int width, int height)
{
    const std::size_t before = m_gif->trialBytes;
    if (EGifPutImageDesc(m_gif->trial, 0, 0, width, height, false, nullptr) == GIF_ERROR
        || EGifPutLine(m_gif->trial, m_rectangle.data(), width * height) == GIF_ERROR)
        return std::size_t(-1);
    return m_gif->trialBytes - before;
}

Writer::~Writer()
{
    // Closing can still send bytes to the sink, so whatever the sink refers to must outlive the
    // Writer.
    if (m_gif->file)
        EGifCloseFile(m_gif->file, nullptr);
    if (m_gif->trial)
        EGifCloseFile(m_gif->trial, nullptr);
}

// Keeps only the first reason, as later errors tend to follow from it, and returns false so that
// callers can return its result directly.
bool Writer::fail(std::string why)
{
    if (m_error.empty())
        m_error = std::move(why);
    return false;
}

bool Writer::add(const std::uint8_t *pixels, int delay)
{
    if (!ok())
        return false;
    if (delay < 0 || delay > 65535)
        return fail("a delay of " + std::to_string(delay));
    // Pixels must be below m_colours, which also keeps callers from using the transparent index:
    // with 3 colours that index is 3, and a pixel of 3 is refused.
    const std::size_t size = std::size_t(m_width) * std::size_t(m_height);
    if (const auto *beyond
        = std::find_if(pixels, pixels + size, [&](std::uint8_t p) { return p >= m_colours; });
        beyond != pixels + size)
        return fail("a pixel of colour " + std::to_string(*beyond) + " of " + std::to_string(m_colours));

    // The first frame whole; each later one as the rectangle that changed
    // (one pixel where nothing did), and where some of its pixels stayed as
    // they were and there is a transparent index, those transparent.
    Rectangle r {0, 0, m_width, m_height};
    if (!m_first) {
        r = changed(m_shown.data(), pixels, m_width, m_height);
        // An unchanged picture still needs an image to carry its delay.
        if (r.width == 0)
            r = {0, 0, 1, 1};
    }
    bool transparent = false;
    if (m_first) {
        m_shown.assign(pixels, pixels + size);
        m_rectangle.assign(pixels, pixels + size);
    } else {
        const std::size_t area = std::size_t(r.width) * std::size_t(r.height);
        m_rectangle.resize(area);
        auto *to = m_rectangle.data();
        std::size_t kept = 0; // pixels that stayed as they were
        for (int y = r.top; y < r.top + r.height; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(m_width) + std::size_t(r.left);
            if (m_transparent < 0)
                to = std::copy(pixels + at, pixels + at + r.width, to);
            else
                for (int x = 0; x < r.width; ++x) {
                    // Compares with the previous picture, so m_shown must not be updated before
                    // the rectangle is final.
                    const bool same = pixels[at + x] == m_shown[at + x];
                    kept += same;
                    *to++ = same ? std::uint8_t(m_transparent) : pixels[at + x];
                }
        }
        transparent = kept > 0;
        // Where much of a large rectangle changed, its pixels as they are
        // may make the shorter codes: both are tried.
        if (transparent && area >= trialArea && (area - kept) * 4 >= area) {
            const std::size_t withHoles = trial(r.width, r.height);
            for (int y = r.top; y < r.top + r.height; ++y) {
                const std::size_t at = std::size_t(y) * std::size_t(m_width) + std::size_t(r.left);
                std::copy(pixels + at, pixels + at + r.width,
                    m_rectangle.begin() + std::ptrdiff_t(y - r.top) * r.width);
            }
            if (trial(r.width, r.height) < withHoles)
                transparent = false;
            else
                for (std::size_t i = 0; i < m_rectangle.size(); ++i) {
                    // The second trial left plain pixels in m_rectangle, so the transparent ones
                    // are put back, on a tie too. Index 7 in a rectangle 5 wide at left 3, top 2
                    // is column 5 of row 3.
                    const std::size_t at = std::size_t(r.top + int(i) / r.width) * std::size_t(m_width)
                        + std::size_t(r.left + int(i) % r.width);
                    if (m_rectangle[i] == m_shown[at])
                        m_rectangle[i] = std::uint8_t(m_transparent);
                }
        }
        // Copying the rectangle is enough, since outside it both pictures are equal.
        for (int y = r.top; y < r.top + r.height; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(m_width) + std::size_t(r.left);
            std::copy(pixels + at, pixels + at + r.width, m_shown.begin() + std::ptrdiff_t(at));
        }
    }

    GraphicsControlBlock control {};
    // The old picture must stay in place, or transparent pixels would have nothing to show
    // through.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent ? m_transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    GifFileType *gif = m_gif->file;
    m_first = false;
    // giflib takes the pixels without const, but only reads them.
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR
        || EGifPutImageDesc(gif, r.left, r.top, r.width, r.height, false, nullptr) == GIF_ERROR
        || EGifPutLine(gif, m_rectangle.data(), r.width * r.height) == GIF_ERROR)
        return fail(GifErrorString(gif->Error));
    return true;
}

// After a failed start or an earlier close there is no file left, and only the state is returned.
// No add may follow, as it needs the file and the kept picture.
bool Writer::close()
{
    if (!m_gif->file)
        return ok();
    // A file without frames counts as an error, but giflib's file is still closed below to free
    // it.
    if (ok() && m_first)
        fail("no frame");
    int error = 0;
    const int closed = EGifCloseFile(m_gif->file, &error);
    m_gif->file = nullptr;
    m_shown = {};
    m_rectangle = {};
    if (closed == GIF_ERROR)
        fail(GifErrorString(error));
    return ok();
}

Gif write(int width, int height, const std::vector<Frame> &frames, const std::vector<Colour> &extra)
{
    Gif out;
    {
        // The inner block destroys the Writer before out.bytes is cleared, so bytes sent by its
        // destructor after an error are cleared too.
        Writer writer(width, height, extra, [&out](const std::uint8_t *bytes, std::size_t length) {
            out.bytes.append(reinterpret_cast<const char *>(bytes), length);
            return true;
        });
        for (const Frame &frame : frames) {
            if (!writer.ok())
                break;
            // add reads width * height pixels through a bare pointer and cannot check the length
            // itself.
            if (frame.pixels.size() != std::size_t(width) * std::size_t(height)) {
                out.error = "a frame of " + std::to_string(frame.pixels.size()) + " pixels";
                break;
            }
            if (!writer.add(frame.pixels.data(), frame.delay))
                break;
        }
        // Also fetches the reason where the loop stopped on a failed writer, because close then
        // returns false.
        if (out.error.empty() && !writer.close())
            out.error = writer.error();
    }
    if (!out.error.empty())
        out.bytes.clear();
    return out;
}

} // namespace gifanimation
