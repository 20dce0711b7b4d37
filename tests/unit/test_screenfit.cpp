// Where the window goes to lie on its screen's free area, in plain
// arithmetic: moved just far enough, or to the area's corner, with the
// rounding of a scaled screen taken into account; and the size of a cell
// at which the window, laid out again, fills a screen.
#include "presentation.h"
#include "screenfit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenFit, PlaceInside)
{
    struct Case {
        const char *what;
        QRect frame, area;
        qreal ratio;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside already", {413, 201, 1236, 650}, {0, 0, 1920, 1080}, 1, {413, 201}},
        {"over the right and bottom edges", {800, 600, 1236, 650}, {0, 0, 1920, 1080}, 1, {684, 430}},
        {"above a panel at the top", {413, 0, 1236, 650}, {0, 32, 1920, 1048}, 1, {413, 32}},
        {"left of a panel on the left", {-50, 201, 1236, 650}, {64, 0, 1856, 1080}, 1, {64, 201}},
        {"larger than the area", {413, 201, 1236, 650}, {0, 0, 1024, 600}, 1, {0, 0}},
        {"on a second screen", {2900, 201, 1236, 650}, {1920, 0, 1920, 1080}, 1, {2604, 201}},
        // 1280 x 720 at 1.5 is 1920 x 1080 pixels. A 1237-wide frame at 43
        // would start at pixel 64.5 and end at 1920 unrounded; Qt rounds
        // it to 65 and 1856 wide, one pixel past the edge.
        {"at 1.5, rounded apart", {100, 10, 1237, 650}, {0, 0, 1280, 720}, 1.5, {42, 10}},
        {"at 1.25", {400, 300, 1236, 650}, {0, 0, 1536, 864}, 1.25, {300, 213}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = placeInside(c.frame, c.area, c.ratio);
        EXPECT_EQ(at.x(), c.expected.x());
        EXPECT_EQ(at.y(), c.expected.y());
    }
}

// The largest cell width at which the window's form, scaled by a tenth of
// it with its edges rounded, fits the area, whichever side limits it.
TEST(ScreenFit, PresentationCell)
{
    const QSize form(1236, 621);
    const struct {
        QSize area;
        int cell;
    } cases[] = {
        {{1920, 1080}, 15}, // 1854 x 932 (16: 1978 wide)
        {{3840, 2160}, 31}, // 3832 x 1925 (32: 3955 wide)
        {{1024, 768}, 8}, // 989 x 497 (9: 1112 wide)
        {{960, 540}, 7}, // 865 x 435 (8: 989 wide)
        {{1236, 621}, 10}, // the window itself
        {{1854, 932}, 15}, // exactly, both ways
        {{1853, 932}, 14}, // a pixel short across
        {{1854, 931}, 14}, // a pixel short down
        {{3000, 700}, 11}, // the height limits: 683 (12: 745)
        {{100, 100}, 1}, // never less than one pixel
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width()) + " x " + std::to_string(c.area.height()));
        EXPECT_EQ(presentationCell(form, 10, c.area), c.cell);
    }
    // Rectangles that meet still meet, scaled, and keep their order.
    const QRect left(0, 0, 97, 33), right(97, 0, 13, 33);
    for (const qreal f : {0.7, 0.8, 1.5, 3.1}) {
        const QRect a = scaledRect(left, f), b = scaledRect(right, f);
        EXPECT_EQ(a.right() + 1, b.left()) << f;
        EXPECT_EQ(a.height(), b.height()) << f;
    }
}

} // namespace
