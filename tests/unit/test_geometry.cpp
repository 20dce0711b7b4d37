// The grid's layout in device pixels, at every scale from 1 to 3 in quarter
// steps and at whole and fractional places on the device: lines and frame
// rings one width, cells within a pixel of each other, every device pixel
// found in the cell that paints it, the pointer on the pixel it is on, and
// widget rectangles that take in the pixels a paint needs.
#include "gridgeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// tavik's grid: 80 x 24 cells of 10 x 20 widget pixels inside a frame of
// two rings.
constexpr int cols = 80, rows = 24, rings = 2;
const QSize pitch(10, 20);
const QSize widget(cols * 10 + 2 * rings, rows * 20 + 2 * rings);

TEST(GridGeometry, EveryScale)
{
    for (int quarter = 4; quarter <= 12; ++quarter) {
        const qreal s = quarter / 4.0;
        for (const QPointF origin : {QPointF(0, 0), QPointF(3 * s, 7 * s), QPointF(0.25, 0.75)}) {
            SCOPED_TRACE("scale " + std::to_string(s) + ", origin " + std::to_string(origin.x()) + ", "
                + std::to_string(origin.y()));
            const GridGeometry g
                = layOutGrid(origin, s, s, widget, rings, QPoint(rings, rings), pitch, cols, rows);
            const int line = std::max(1, qRound(s));
            ASSERT_EQ(g.lineWidth, line);
            ASSERT_EQ(g.lineHeight, line);
            // The frame: its rings as wide as a line, on every side.
            EXPECT_EQ(g.inside.left() - g.whole.left(), rings * line);
            EXPECT_EQ(g.whole.right() - g.inside.right(), rings * line);
            EXPECT_EQ(g.inside.top() - g.whole.top(), rings * line);
            EXPECT_EQ(g.whole.bottom() - g.inside.bottom(), rings * line);
            EXPECT_EQ(g.cells.topLeft(), g.inside.topLeft());

            // Cells within a device pixel of each other, filling the room
            // of 80 x 24 cells at the scale to the pixel.
            int narrowest = 1 << 30, widest = 0;
            for (int c = 0; c < cols; ++c) {
                const int w = g.colEdge(c + 1) - g.colEdge(c);
                narrowest = std::min(narrowest, w);
                widest = std::max(widest, w);
            }
            EXPECT_LE(widest - narrowest, 1) << "columns";
            EXPECT_NEAR(g.colEdge(cols) - g.colEdge(0), cols * 10 * s, 1);
            narrowest = 1 << 30, widest = 0;
            for (int r = 0; r < rows; ++r) {
                const int h = g.rowEdge(r + 1) - g.rowEdge(r);
                narrowest = std::min(narrowest, h);
                widest = std::max(widest, h);
            }
            EXPECT_LE(widest - narrowest, 1) << "rows";
            EXPECT_NEAR(g.rowEdge(rows) - g.rowEdge(0), rows * 20 * s, 1);

            // Each device pixel lies in the cell between whose edges it is,
            // also beyond the grid on either side.
            for (int x = g.colEdge(-2); x < g.colEdge(cols + 2); ++x) {
                const int c = g.colAt(x);
                ASSERT_TRUE(g.colEdge(c) <= x && x < g.colEdge(c + 1)) << "pixel column " << x;
            }
            for (int y = g.rowEdge(-2); y < g.rowEdge(rows + 2); ++y) {
                const int r = g.rowAt(y);
                ASSERT_TRUE(g.rowEdge(r) <= y && y < g.rowEdge(r + 1)) << "pixel row " << y;
            }

            // The pointer, reported at a device pixel's corner or centre in
            // widget coordinates, is on that pixel.
            for (int x = g.whole.left(); x <= g.whole.right(); ++x)
                for (const qreal d : {0.0, 0.5}) {
                    const QPointF pos((x + d - origin.x()) / s, (x + d - origin.y()) / s);
                    ASSERT_EQ(g.pixelAt(pos), QPoint(x, x)) << "pixel " << x << (d ? ", centre" : ", corner");
                }

            // A widget rectangle over a block of cells covers its pixels as
            // Qt rounds the rectangle's edges, and is no larger than that
            // needs.
            const auto edge = [](qreal v) { return qRound(v); };
            for (const QRect block :
                {QRect(0, 0, 1, 1), QRect(7, 3, 5, 2), QRect(79, 23, 1, 1), QRect(0, 0, 80, 24)}) {
                const QRect pixels = g.pixelsOf(block);
                const QRect over = g.widgetRectOver(pixels);
                const int left = edge(origin.x() + over.left() * s),
                          right = edge(origin.x() + (over.right() + 1) * s);
                const int top = edge(origin.y() + over.top() * s),
                          bottom = edge(origin.y() + (over.bottom() + 1) * s);
                EXPECT_LE(left, pixels.left());
                EXPECT_GE(right, pixels.right() + 1);
                EXPECT_LE(top, pixels.top());
                EXPECT_GE(bottom, pixels.bottom() + 1);
                EXPECT_LE(over.width(), std::ceil(pixels.width() / s) + 2);
                EXPECT_LE(over.height(), std::ceil(pixels.height() / s) + 2);
            }
        }
    }
}

// The window's size on a compositor that scales it: grown by the fewest
// pixels that make it whole on the device, and not at all where a scale
// would need more than the allowance, or where it is whole already.
TEST(GridGeometry, WholeOnDevice)
{
    const QSize form(1236, 621);
    const struct {
        qreal scale;
        QSize expected;
    } cases[] = {
        {1, form},
        {2, form},
        {1.25, {1236, 624}},
        {1.5, {1236, 622}},
        {1.75, {1236, 624}},
        {2.25, {1236, 624}},
        {4.0 / 3, form}, // 1648 x 828 already
        {1.1, {1240, 621}}, // 630 would be whole, 9 pixels on
        {1.0 + 1.0 / 120, form},
    };
    for (const auto &c : cases) {
        const QSize fitted = wholeOnDevice(form, c.scale, 7);
        EXPECT_EQ(fitted, c.expected) << "scale " << c.scale;
        for (const int length : {fitted.width(), fitted.height()}) {
            if (length != 1236 && length != 621) {
                EXPECT_NEAR(length * c.scale, std::round(length * c.scale), 1e-6);
            }
        }
    }
}

} // namespace
