// What a grid's draw-cell handler paints with: a brush colour and a fill of
// a rectangle with it, over the painter of the paint under way.
#pragma once

#include "gridgeometry.h"

#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

// A fill is the one thing a grid does for every cell it paints, so when the
// painter draws into a 32-bit image (a window's backing store, as a rule)
// the canvas writes opaque fills straight into that image's pixels;
// otherwise the painter does the work. Either way a fill covers whole device
// pixels and stays inside the clip rectangle the grid sets.
//
// The direct path makes a tick several times as fast as fills through the
// painter, whose set-up for each small rectangle costs more than the pixels
// themselves (the README has the figures).
class TCanvas {
public:
    void setBrushColor(const QColor &c);
    // Fills r, given in widget coordinates, as far as it lies in the clip
    // rectangle, with the brush colour.
    void fillRect(const QRect &r) { fillPixels(m_mapping.map(r)); }

private:
    friend class TDrawGrid;
    // From here on, device pixels are those the painter's device transform
    // leads to; widget rectangles become device pixels through mapping.
    void begin(QPainter &p, const DeviceMapping &mapping);
    // The clip rectangle, in device pixels.
    void clipTo(const QRect &r) { m_clip = r & m_bounds; }
    // Fills r, given in device pixels, as far as it lies in the clip
    // rectangle, with the brush colour.
    void fillPixels(const QRect &r);
    void end();

    QPainter *m_painter = nullptr;
    DeviceMapping m_mapping;
    QRect m_bounds; // what the fills may reach, in device pixels
    QRect m_clip; // the same, for the part of the paint under way
    uchar *m_pixels = nullptr; // the image's first byte, when fills go there
    qsizetype m_stride = 0; // bytes per image line
    QColor m_color {Qt::white};
    quint32 m_pixel = 0xFFFFFFFF; // the brush colour as an opaque 32-bit pixel
};
