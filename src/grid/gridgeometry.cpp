#include "gridgeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Whole numbers below and above, without a call into the maths library:
// a paint asks for them for every rectangle it touches.
int floorToInt(qreal v)
{
    const int i = int(v);
    return i - (v < i);
}
int ceilToInt(qreal v)
{
    const int i = int(v);
    return i + (v > i);
}
} // namespace

// Each ring of the frame and each grid line, one widget pixel wide, becomes
// the scale rounded to whole device pixels, at least one; the frame keeps to
// the control's outer edge as Qt rounds it, and the cells fill what the
// lines leave, so that two of them differ by a device pixel at most.
GridGeometry layOutGrid(QPointF origin, qreal sx, qreal sy, QSize widget, int rings, QPoint contents,
    QSize pitch, int cols, int rows)
{
    GridGeometry g;
    g.sx = sx;
    g.sy = sy;
    g.origin = origin;
    g.pitch = pitch;
    g.colsPerPixel = 1 / (pitch.width() * sx);
    g.rowsPerPixel = 1 / (pitch.height() * sy);
    g.lineWidth = std::max(1, qRound(g.sx));
    g.lineHeight = std::max(1, qRound(g.sy));
    g.whole = QRect(QPoint(qRound(g.origin.x()), qRound(g.origin.y())),
        QPoint(qRound(g.origin.x() + widget.width() * g.sx) - 1,
            qRound(g.origin.y() + widget.height() * g.sy) - 1));
    g.inside = g.whole.adjusted(
        rings * g.lineWidth, rings * g.lineHeight, -rings * g.lineWidth, -rings * g.lineHeight);
    g.map = {contents, g.inside.topLeft(), g.sx, g.sy};
    g.cells = g.pixelsOf(QRect(0, 0, cols, rows)) & g.inside;
    return g;
}

int GridGeometry::colAt(int x) const
{
    // A first guess from the mean width, then edge by edge to the column.
    int c = floorToInt((x - map.device.x()) * colsPerPixel);
    while (colEdge(c) > x)
        --c;
    while (colEdge(c + 1) <= x)
        ++c;
    return c;
}

int GridGeometry::rowAt(int y) const
{
    int r = floorToInt((y - map.device.y()) * rowsPerPixel);
    while (rowEdge(r) > y)
        --r;
    while (rowEdge(r + 1) <= y)
        ++r;
    return r;
}

QRect GridGeometry::pixelsOf(const QRect &block) const
{
    return QRect(QPoint(colEdge(block.left()), rowEdge(block.top())),
        QPoint(colEdge(block.right() + 1) - 1, rowEdge(block.bottom() + 1) - 1));
}

QPoint GridGeometry::pixelAt(QPointF pos) const
{
    // The pointer sits on a whole device pixel, which comes back from
    // widget coordinates as a whole number give or take the rounding of
    // the division; the tolerance keeps it on that pixel.
    constexpr qreal tolerance = 1.0 / 1024;
    return QPoint(
        floorToInt(origin.x() + pos.x() * sx + tolerance), floorToInt(origin.y() + pos.y() * sy + tolerance));
}

QRect GridGeometry::widgetRectOver(const QRect &pixels) const
{
    // Qt takes a widget rectangle to the device pixels between its edges'
    // rounded images; edges on or beyond the pixels' own are enough.
    const int left = floorToInt((pixels.left() - origin.x()) / sx);
    const int top = floorToInt((pixels.top() - origin.y()) / sy);
    const int right = ceilToInt((pixels.right() + 1 - origin.x()) / sx);
    const int bottom = ceilToInt((pixels.bottom() + 1 - origin.y()) / sy);
    return QRect(left, top, right - left, bottom - top);
}

QSize wholeOnDevice(QSize size, qreal scale, int most)
{
    const auto fit = [scale, most](int length) {
        for (int grown = length; grown <= length + most; ++grown)
            if (std::abs(grown * scale - std::round(grown * scale)) < 1e-6)
                return grown;
        return length;
    };
    return QSize(fit(size.width()), fit(size.height()));
}
