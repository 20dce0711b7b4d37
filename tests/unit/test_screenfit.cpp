// Where the window goes to lie on its screen's free area, in plain
// arithmetic: moved just far enough, or to the area's corner, with the
// rounding of a scaled screen taken into account.
#include "screenfit.h"

#include <gtest/gtest.h>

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

} // namespace
