// The window on the whole of its screen, for showing a run to a room: the
// grid, the run panel and the buttons laid out again by one factor, as
// large as the screen lets them be (or as small as it must), in the middle
// of the screen. The grid's cells stay a whole number of pixels, so the
// factor goes in steps of a pixel of a cell's width. Leaving brings back
// the window as it was, at its place and size.
//
// The widgets are the window's own, only moved, resized and set in a
// larger font: the mouse, the wheel, the keys and what a screen reader
// hears work on them as ever.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QAction;
class QWidget;
class TDrawGrid;

// The width of a grid cell, in widget pixels, for the largest layout of a
// form that fits an area: the form, designed with cells designCell pixels
// wide, scaled by cell / designCell and rounded, fits inside area. At least
// one pixel.
int presentationCell(QSize form, int designCell, QSize area);

// The edges of a rectangle scaled by a factor, each rounded to a whole
// pixel, so that rectangles that meet still meet.
QRect scaledRect(const QRect &r, qreal factor);

class TPresentation : public QObject {
    Q_OBJECT

public:
    // For a window whose children parts are laid out by their geometry
    // (the window's own and those of a panel without a layout), with the
    // grid among them. Those in fonts have their font scaled too; their
    // children follow.
    TPresentation(
        QWidget *window, TDrawGrid *grid, const QList<QWidget *> &parts, const QList<QWidget *> &fonts);

    bool active() const { return m_active; }
    // The factor the window's parts are drawn at; 1 outside.
    qreal factor() const;

    // Escape, which leaves; enabled only while the window presents.
    QAction *actLeave;

public slots:
    void setActive(bool on);

signals:
    // The window has begun or ended presenting.
    void activeChanged(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enter();
    void leave();
    // Lays the parts out by the largest factor at which they fit the window.
    void layOut();

    struct Part {
        QPointer<QWidget> widget;
        QRect geometry; // as the window has it
        QFont font;
        bool ownFont; // set on the widget itself, not taken from its parent
        bool scaleFont;
    };
    QWidget *m_window;
    TDrawGrid *m_grid;
    QList<Part> m_parts;
    bool m_active = false;
    // The window as it was: its place and size, its limits, and its
    // grid's cells.
    QRect m_normal;
    QSize m_minimum, m_maximum;
    QSize m_designCell;
    int m_cell = 0; // a cell's width while presenting
};
