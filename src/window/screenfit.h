// A fixed-size top-level window fitted to its screen and window system:
// kept on the screen's free area once its frame is known, grown to whole
// device pixels where a Wayland compositor paints it at a fractional scale,
// kept at its fixed size, and painted again in full, with its opaque
// children, when it gets a new buffer.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window's frame goes to lie inside an area of a screen with the
// given device pixel ratio: moved just far enough, or to the area's top left
// corner where it is larger. On a scaled screen Qt rounds a window's
// position and its size to the screen's pixels apart (Qt 6.4 and 6.8
// alike); the last position is the one whose window, rounded so, still
// ends inside.
QPoint placeInside(const QRect &frame, const QRect &area, qreal ratio);

class TScreenFit : public QObject {
public:
    // For a window whose size is fixed now.
    explicit TScreenFit(QWidget *window);

    // Moves the window, its frame included, onto the free area of its screen.
    void keepOnScreen();
    // What the window passes on of its own events, each before its own
    // handling of them.
    void moved();
    void shown();
    // And this after it.
    void resized(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitToScreenPixels();
    void repaintOnNewBuffer();

    QWidget *m_window;
    QSize m_formSize; // the size the form fixes
    bool m_frameUnknown = true; // the window manager has not framed the window yet
    // What the window's buffer was last painted for: the decoration margins
    // drawn around the contents and the device pixel ratio.
    QMargins m_bufferMargins;
    qreal m_bufferRatio = 0;
};
