// Where a grid's pixels lie on a device: widget coordinates turned into
// whole device pixels at any scale, and the control, its frame, its cells
// and their lines laid out on them. Plain arithmetic, for the grid control
// to paint and to find the cell under the pointer by.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// How widget coordinates become device pixels on a screen scaled by sx and
// sy: a widget x becomes device.x + round((x - widget.x) * sx), and a y the
// same way. Each edge lands on a pixel boundary, and two rectangles that
// share an edge in the widget share it on the device, so that neither a gap
// nor an overlap nor a blended pixel appears between them. At a scale of 1
// this is a plain shift.
struct DeviceMapping {
    QPoint widget; // a widget point ...
    QPoint device; // ... and the device pixel corner it becomes
    qreal sx = 1, sy = 1;

    int x(int wx) const { return device.x() + qRound((wx - widget.x()) * sx); }
    int y(int wy) const { return device.y() + qRound((wy - widget.y()) * sy); }
    // The device pixels of a widget rectangle, edge by edge.
    QRect map(const QRect &r) const
    {
        const int left = x(r.x()), top = y(r.y());
        return QRect(left, top, x(r.x() + r.width()) - left, y(r.y() + r.height()) - top);
    }
};

// Where the grid's pixels lie on a device: the control, the inside of its
// frame, the cells and their lines, all on whole device pixels.
struct GridGeometry {
    DeviceMapping map; // widget coordinates to device pixels, from the cells' corner
    QPointF origin; // the widget's top left corner on the device, unrounded
    qreal sx, sy; // device pixels per widget pixel
    QSize pitch; // of a cell, in widget pixels
    qreal colsPerPixel, rowsPerPixel; // how far a device pixel goes in columns and rows
    int lineWidth, lineHeight; // a vertical line's width, a horizontal one's height
    QRect whole; // the control, frame included
    QRect inside; // within the frame
    QRect cells; // the cells, lines included, as far as they lie inside

    // Where column c begins, and where the one before it ends; for any
    // c, also beyond the grid. Rows likewise.
    int colEdge(int c) const { return map.x(map.widget.x() + c * pitch.width()); }
    int rowEdge(int r) const { return map.y(map.widget.y() + r * pitch.height()); }
    // The column, possibly beyond the grid, that takes in device x; rows
    // likewise.
    int colAt(int x) const;
    int rowAt(int y) const;
    // The pixels of a block of cells (given in columns and rows), lines
    // included.
    QRect pixelsOf(const QRect &block) const;
    // The device pixel under a widget position.
    QPoint pixelAt(QPointF pos) const;
    // The smallest widget rectangle whose pixels, as Qt rounds them,
    // take in the given device pixels.
    QRect widgetRectOver(const QRect &pixels) const;
};

// The layout of a grid of cols x rows cells of pitch widget pixels, whose
// cells begin at contents in the widget, inside a frame of rings rings, on
// a device that scales the widget's coordinates by sx and sy and puts its
// top left corner at origin (unrounded).
GridGeometry layOutGrid(QPointF origin, qreal sx, qreal sy, QSize widget, int rings, QPoint contents,
    QSize pitch, int cols, int rows);

// The smallest size, no more than most pixels larger each way, that a
// scale turns into a whole number of device pixels; size itself where
// there is none. A window of such a size is shown pixel for pixel by a
// compositor that scales it.
QSize wholeOnDevice(QSize size, qreal scale, int most);
