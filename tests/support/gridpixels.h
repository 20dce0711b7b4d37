// Reading the grid back from its device pixels, at any scale: where its
// cells and lines lie, how wide they are, and the field they show.
#pragma once

#include "unittavik.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <optional>
#include <vector>

namespace gridpixels {

constexpr QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), silver = qRgb(192, 192, 192);

// Where the cells lie along one axis of the picture, in device pixels.
struct Axis {
    int frame = 0; // pixels of the frame before the first cell
    std::vector<int> begin; // each cell's first pixel, and one past the last line at the end
    std::vector<int> line; // each cell's first pixel of its line

    int cells() const { return int(line.size()); }
    // The cell that takes in pixel p, its line included; -1 outside the cells.
    int cellAt(int p) const
    {
        for (int c = 0; c < cells(); ++c)
            if (p >= begin[c] && p < begin[c + 1])
                return c;
        return -1;
    }
};

// Reads the cells along one line of pixels across the grid: the frame in
// the colour of its top and left side, then for each cell a run of black or
// white followed by a run of silver, its line.
inline ::testing::AssertionResult readAxis(const std::vector<QRgb> &pixels, QRgb frame, int cells, Axis &axis)
{
    std::size_t i = 0;
    while (i < pixels.size() && pixels[i] == frame)
        ++i;
    axis = Axis();
    axis.frame = int(i);
    for (int c = 0; c < cells; ++c) {
        axis.begin.push_back(int(i));
        const QRgb fill = i < pixels.size() ? pixels[i] : 0;
        if (fill != black && fill != white)
            return ::testing::AssertionFailure() << "cell " << c << " begins at pixel " << i << " in "
                                                 << std::hex << fill << ", neither black nor white";
        while (i < pixels.size() && pixels[i] == fill)
            ++i;
        axis.line.push_back(int(i));
        if (i >= pixels.size() || pixels[i] != silver)
            return ::testing::AssertionFailure()
                << "cell " << c << " is not followed by a silver line at pixel " << i;
        while (i < pixels.size() && pixels[i] == silver)
            ++i;
    }
    axis.begin.push_back(int(i));
    return ::testing::AssertionSuccess();
}

// Reads both axes of a picture of the grid, along a row of pixels through
// the first row of cells at y and down a column through the first column
// at x.
inline ::testing::AssertionResult readLayout(const QImage &image, int x, int y, Axis &columns, Axis &rows)
{
    std::vector<QRgb> across, down;
    for (int i = 0; i < image.width(); ++i)
        across.push_back(image.pixel(i, y));
    for (int i = 0; i < image.height(); ++i)
        down.push_back(image.pixel(x, i));
    const auto fx = readAxis(across, across.front(), unittavik::Columns, columns);
    if (!fx)
        return ::testing::AssertionFailure() << "across: " << fx.message();
    const auto fy = readAxis(down, down.front(), unittavik::Rows, rows);
    if (!fy)
        return ::testing::AssertionFailure() << "down: " << fy.message();
    return ::testing::AssertionSuccess();
}

// Every line of an axis is lineWidth pixels wide, and no two cells differ
// by more than a pixel without their lines.
inline ::testing::AssertionResult evenRuns(const Axis &axis, int lineWidth)
{
    int narrowest = 1 << 30, widest = 0;
    for (int c = 0; c < axis.cells(); ++c) {
        const int line = axis.begin[c + 1] - axis.line[c], fill = axis.line[c] - axis.begin[c];
        if (line != lineWidth)
            return ::testing::AssertionFailure()
                << "the line of cell " << c << " is " << line << " pixels wide";
        narrowest = std::min(narrowest, fill);
        widest = std::max(widest, fill);
    }
    if (widest - narrowest > 1)
        return ::testing::AssertionFailure() << "cells from " << narrowest << " to " << widest << " pixels";
    return ::testing::AssertionSuccess() << "cells of " << narrowest << " to " << widest << " pixels";
}

// The field the cells show: each cell must be one solid black or white and
// its lines all silver.
inline ::testing::AssertionResult readField(
    const QImage &image, const Axis &columns, const Axis &rows, unittavik::RAUM &field)
{
    for (int r = 0; r < rows.cells(); ++r)
        for (int c = 0; c < columns.cells(); ++c) {
            const QRgb fill = image.pixel(columns.begin[c], rows.begin[r]);
            if (fill != black && fill != white)
                return ::testing::AssertionFailure()
                    << "cell " << c << ", " << r << " is neither black nor white";
            for (int y = rows.begin[r]; y < rows.begin[r + 1]; ++y)
                for (int x = columns.begin[c]; x < columns.begin[c + 1]; ++x) {
                    const bool onLine = x >= columns.line[c] || y >= rows.line[r];
                    const QRgb actual = image.pixel(x, y);
                    if (actual != (onLine ? silver : fill))
                        return ::testing::AssertionFailure()
                            << "cell " << c << ", " << r << ": pixel (" << x << ", " << y << ") is "
                            << std::hex << actual << (onLine ? ", not silver" : ", not the cell's colour");
                }
            field(c + 1, r + 1) = fill == black;
        }
    return ::testing::AssertionSuccess();
}

// The colours around the cells: the frame, dark at the top and left and
// light at the bottom and right, and the plain strip beside and below the
// cells.
struct Surround {
    QRgb dark, light, base;
};

// Every pixel of a picture of the whole grid as the layout read from it
// says it must be: the frame and the strip in their colours, the cells
// black or white as field holds them, their lines silver.
inline ::testing::AssertionResult showsField(const QImage &image, const Axis &columns, const Axis &rows,
    const unittavik::RAUM &field, const Surround &around)
{
    const int width = image.width(), height = image.height(), frame = columns.frame;
    const int cellsRight = columns.begin.back(), cellsBottom = rows.begin.back();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool nearTopLeft = x < frame || y < frame;
            const bool nearBottomRight = x >= width - frame || y >= height - frame;
            const QRgb actual = image.pixel(x, y);
            bool right;
            if (nearTopLeft && nearBottomRight) // a corner the two sides share
                right = actual == around.dark || actual == around.light;
            else if (nearTopLeft)
                right = actual == around.dark;
            else if (nearBottomRight)
                right = actual == around.light;
            else if (x >= cellsRight || y >= cellsBottom)
                right = actual == around.base;
            else {
                const int c = columns.cellAt(x), r = rows.cellAt(y);
                const bool onLine = x >= columns.line[c] || y >= rows.line[r];
                right = actual == (onLine ? silver : field(c + 1, r + 1) ? black : white);
            }
            if (!right)
                return ::testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") is " << std::hex << actual << std::dec << "; cell "
                    << columns.cellAt(x) << ", " << rows.cellAt(y);
        }
    return ::testing::AssertionSuccess();
}

// The field a picture shows of a grid drawn at a whole scale, the cells'
// top left corner at origin: each cell all black or all white inside its
// silver right and bottom line, as many pixels a widget pixel as the scale.
// Nothing where the picture shows no such grid there.
inline std::optional<unittavik::RAUM> fieldAt(const QImage &picture, QPoint origin, int scale)
{
    using unittavik::Columns, unittavik::Rows;
    const int w = 10 * scale, h = 20 * scale, line = scale;
    if (picture.isNull() || !picture.rect().contains(QRect(origin, QSize(Columns * w, Rows * h))))
        return std::nullopt;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    unittavik::RAUM field;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const QPoint corner = origin + QPoint(c * w, r * h);
            const QRgb colour = image.pixel(corner);
            if (colour != black && colour != white)
                return std::nullopt;
            for (int dy = 0; dy < h; ++dy) {
                const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(corner.y() + dy));
                for (int dx = 0; dx < w; ++dx) {
                    const QRgb expected = dx >= w - line || dy >= h - line ? silver : colour;
                    if (pixels[corner.x() + dx] != expected)
                        return std::nullopt;
                }
            }
            field(c + 1, r + 1) = colour == black;
        }
    return field;
}

} // namespace gridpixels
