/*
 * Enlarges a window's parts to fill its screen and later puts them back. setActive switches
 * through enter, which records the window, the grid's cells and the parts before going full
 * screen, and leave, which restores them from that record. layOut works from the recorded sizes
 * and fonts, so repeated resizes add up no rounding. While m_active is set, eventFilter lays out
 * again on a resize and leaves when the full screen ends by other means.
 */
#include "presentation.h"

#include "drawgrid.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>

// Tries cells one pixel wider until the next no longer fits. A form of 800 by 600 with cells of 16
// in an area of 1920 by 1080 gives 28: that makes 1400 by 1050, while 29 would be 1088 high. The
// search ends only for a form with a side above zero.
int presentationCell(QSize form, int designCell, QSize area)
{
    const auto fits = [&](int cell) {
        const QRect scaled = scaledRect(QRect(QPoint(0, 0), form), qreal(cell) / designCell);
        return scaled.width() <= area.width() && scaled.height() <= area.height();
    };
    int cell = 1;
    while (fits(cell + 1))
        ++cell;
    return cell;
}

// The width is the distance between the rounded edges. At factor 1.5 a rectangle from 5 to 10
// becomes 8 to 15, 7 wide, and its neighbour begins at 15; rounding the width 7.5 to 8 would make
// them overlap.
QRect scaledRect(const QRect &r, qreal factor)
{
    const int left = qRound(r.x() * factor), top = qRound(r.y() * factor);
    return QRect(
        left, top, qRound((r.x() + r.width()) * factor) - left, qRound((r.y() + r.height()) * factor) - top);
}

TPresentation::TPresentation(
    QWidget *window, TDrawGrid *grid, const QList<QWidget *> &parts, const QList<QWidget *> &fonts)
    : QObject(window)
    , m_window(window)
    , m_grid(grid)
{
    for (QWidget *part : parts)
        m_parts.append({part, {}, {}, false, fonts.contains(part)});
    actLeave = new QAction(window);
    actLeave->setShortcut(QKeySequence(Qt::Key_Escape));
    actLeave->setShortcutContext(Qt::WindowShortcut);
    // Disabled outside the presentation, so that Escape stays free for other uses.
    actLeave->setEnabled(false);
    connect(actLeave, &QAction::triggered, this, [this] { setActive(false); });
    window->addAction(actLeave);
    window->installEventFilter(this);
}

qreal TPresentation::factor() const { return m_active ? qreal(m_cell) / m_designCell.width() : 1; }

void TPresentation::setActive(bool on)
{
    if (on == m_active)
        return;
    if (on)
        enter();
    else
        leave();
    actLeave->setEnabled(m_active);
    emit activeChanged(m_active);
}

void TPresentation::enter()
{
    m_normal = m_window->geometry();
    m_minimum = m_window->minimumSize();
    m_maximum = m_window->maximumSize();
    m_designCell = QSize(m_grid->defaultColWidth(), m_grid->defaultRowHeight());
    for (Part &part : m_parts) {
        part.geometry = part.widget->geometry();
        part.font = part.widget->font();
        part.ownFont = part.widget->testAttribute(Qt::WA_SetFont);
    }
    // Set before the window changes, since until then eventFilter ignores resizes and factor() is
    // 1. The record above must be complete by now: a resize may call layOut at once.
    m_active = true;
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
    // Where no window manager makes the window fill the screen (a bare X
    // server), it fills it itself.
    const QRect screen = m_window->screen()->geometry();
    if (m_window->geometry() != screen)
        m_window->setGeometry(screen);
    layOut();
}

void TPresentation::leave()
{
    // Cleared first, so that the events of leaving full screen neither lay the parts out again nor
    // end the presentation twice.
    m_active = false;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
    m_grid->setDefaultColWidth(m_designCell.width());
    m_grid->setDefaultRowHeight(m_designCell.height());
    for (const Part &part : m_parts) {
        if (!part.widget)
            continue;
        part.widget->setGeometry(part.geometry);
        // An empty QFont lets the widget follow its parent's font again, where setting the
        // recorded one would pin it.
        if (part.scaleFont)
            part.widget->setFont(part.ownFont ? part.font : QFont());
    }
    m_window->setMinimumSize(m_minimum);
    m_window->setMaximumSize(m_maximum);
    m_window->setGeometry(m_normal);
}

void TPresentation::layOut()
{
    const QSize area = m_window->size();
    m_cell = presentationCell(m_normal.size(), m_designCell.width(), area);
    const qreal f = factor();
    // The parts in the middle of the window, which shows its own
    // background around them.
    const QRect whole = scaledRect(QRect(QPoint(0, 0), m_normal.size()), f);
    const QPoint offset((area.width() - whole.width()) / 2, (area.height() - whole.height()) / 2);
    m_grid->setDefaultColWidth(m_cell);
    m_grid->setDefaultRowHeight(qRound(qreal(m_cell) * m_designCell.height() / m_designCell.width()));
    for (const Part &part : m_parts) {
        if (!part.widget)
            continue;
        QRect r = scaledRect(part.geometry, f);
        // At a small factor the grid's frame, which keeps its width, would
        // cut its last cells off: the grid takes the few pixels more that
        // they need, from the gap beside it.
        if (part.widget == m_grid) {
            const int frame = 2 * m_grid->frameWidth();
            r.setSize(r.size().expandedTo(QSize(m_grid->colCount() * m_grid->defaultColWidth() + frame,
                m_grid->rowCount() * m_grid->defaultRowHeight() + frame)));
        }
        // A part inside a panel is placed relative to that panel, so only the window's direct
        // children take the offset.
        part.widget->setGeometry(part.widget->parentWidget() == m_window ? r.translated(offset) : r);
        if (part.scaleFont) {
            QFont font = part.font;
            // A font sized in points has a pixelSize() of -1.
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, qRound(font.pixelSize() * f)));
            else
                font.setPointSizeF(font.pointSizeF() * f);
            part.widget->setFont(font);
        }
    }
}

bool TPresentation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || !m_active)
        return false;
    if (event->type() == QEvent::Resize)
        layOut();
    // A window manager's own key may end the full screen too; the window
    // then goes back as it was.
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowFullScreen)
        && !(m_window->windowState() & Qt::WindowFullScreen))
        setActive(false);
    return false;
}
