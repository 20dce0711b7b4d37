#include "screenfit.h"

#include "gridgeometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

QPoint placeInside(const QRect &frame, const QRect &area, qreal ratio)
{
    const auto fit = [ratio](int pos, int size, int first, int end) {
        const int last = int(std::floor((std::round(end * ratio) - std::round(size * ratio)) / ratio));
        return std::max(first, std::min(pos, last));
    };
    return {fit(frame.x(), frame.width(), area.x(), area.x() + area.width()),
        fit(frame.y(), frame.height(), area.y(), area.y() + area.height())};
}

TScreenFit::TScreenFit(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_formSize(window->minimumSize())
{
}

void TScreenFit::keepOnScreen()
{
    const QScreen *where = QGuiApplication::screenAt(m_window->pos());
    if (!where)
        where = m_window->screen();
    const QRect frame = m_window->frameGeometry();
    const QPoint best = placeInside(frame, where->availableGeometry(), where->devicePixelRatio());
    if (best != frame.topLeft())
        m_window->move(best);
}

void TScreenFit::moved()
{
    // Where and how big the window manager's frame is becomes known only
    // once the window is up; the first time it is, the frame must fit too.
    if (m_frameUnknown && m_window->isVisible() && m_window->frameGeometry() != m_window->geometry()) {
        m_frameUnknown = false;
        keepOnScreen();
    }
}

void TScreenFit::shown()
{
    if (QWindow *handle = m_window->windowHandle(); handle && !m_bufferRatio) {
        handle->installEventFilter(this);
        m_bufferMargins = handle->frameMargins();
        m_bufferRatio = handle->devicePixelRatio();
        fitToScreenPixels();
    }
}

// The window keeps the size the form fixes. Qt 6.8 (Debian 13) on Wayland
// takes whatever size the compositor configures, its own decorations
// included, past the fixed size: a compositor's resize stretched the window
// around the form, and client-side decorations cut the buttons off at the
// bottom. Qt 6.4 (Debian 12) keeps to the fixed size itself.
void TScreenFit::resized(QSize size)
{
    if (m_window->minimumSize() == m_window->maximumSize() && size != m_window->minimumSize())
        m_window->resize(m_window->minimumSize());
}

// A Wayland compositor that lets the window paint at a fractional scale
// (Qt 6.8 on Debian 13 does; Qt 6.4 on Debian 12 paints at the next whole
// scale) stretches a window whose size is no whole number of its pixels by
// a fraction of a pixel, which blurs every line of the grid. There the
// window grows below and to the right by the fewest pixels that make it
// whole: 1236 x 621 becomes 1236 x 624 at 1.25, 1.75 and 2.25, and
// 1236 x 622 at 1.5. On X11 the window's pixels are the screen's own and
// nothing is stretched, so the size stays.
void TScreenFit::fitToScreenPixels()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QSize fitted = wholeOnDevice(m_formSize, m_bufferRatio, 7);
    if (fitted != m_window->minimumSize())
        m_window->setFixedSize(fitted);
}

// A compositor may switch a running window between its own decorations and
// ones the client draws, or show it at another scale. Either way the window
// gets a new buffer of another size, and Qt repaints the window into it, but
// not its opaque children (those that paint every pixel of their own): the
// grid and the run panel's plot would stay blank there, the desktop showing
// through, or keep the old title strip. So the window and each opaque child
// paint once more, in full, before the new buffer is shown. Qt 6.4 (Debian
// 12) and Qt 6.8 (Debian 13) alike leave them out after a switch of
// decorations; after a change of scale neither has been seen to, and the
// repaint costs one paint there.
void TScreenFit::repaintOnNewBuffer()
{
    const QWindow *handle = m_window->windowHandle();
    const QMargins margins = handle->frameMargins();
    const qreal ratio = handle->devicePixelRatio();
    if (margins == m_bufferMargins && ratio == m_bufferRatio)
        return;
    m_bufferMargins = margins;
    if (ratio != m_bufferRatio) {
        m_bufferRatio = ratio;
        fitToScreenPixels();
    }
    m_window->update();
    for (QWidget *child : m_window->findChildren<QWidget *>())
        if (child->testAttribute(Qt::WA_OpaquePaintEvent))
            child->update();
}

bool TScreenFit::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)
        repaintOnNewBuffer();
    return false;
}
