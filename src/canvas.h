// What a grid's draw-cell handler paints with: a brush colour and a fill of
// a rectangle with it, over the painter of the paint under way.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

// A fill is the one thing a grid does for every cell it paints, so when the
// painter draws into a 32-bit image at a whole-pixel offset (a window's
// backing store, as a rule) the canvas writes opaque fills straight into
// that image's pixels; otherwise the painter does the work. Either way a
// fill stays inside the clip rectangle the grid sets.
//
// The direct path makes a tick about three times as fast: offscreen, a tick
// in which 1, 10 and 100 % of the cells change took 16, 59 and 249 µs with
// it and 41, 387 and 825 µs with every fill through the painter, whose set-up
// for each small rectangle costs more than the pixels themselves.
class TCanvas {
public:
    QColor brushColor() const { return m_color; }
    void setBrushColor(const QColor &c);
    // Fills r, as far as it lies in the clip rectangle, with the brush colour.
    void fillRect(const QRect &r);

private:
    friend class TDrawGrid;
    void begin(QPainter &p);
    void clipTo(const QRect &r) { m_clip = r & m_bounds; }
    void end() { m_painter = nullptr; }

    QPainter *m_painter = nullptr;
    QRect m_bounds; // what the fills may reach, in widget coordinates
    QRect m_clip; // the same, for the part of the paint under way
    uchar *m_pixels = nullptr; // the image's first byte, when fills go there
    qsizetype m_stride = 0; // bytes per image line
    QPoint m_offset; // widget to image coordinates
    QColor m_color {Qt::white};
    quint32 m_pixel = 0xFFFFFFFF; // the brush colour as an opaque 32-bit pixel
};
