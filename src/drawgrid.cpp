#include "drawgrid.h"

#include "accessiblegrid.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

TDrawGrid::TDrawGrid(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel is painted in paintEvent; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawGrid::setColCount(int n)
{
    m_cols = std::max(1, n);
    m_current.setX(std::min(m_current.x(), m_cols - 1));
    update();
}

void TDrawGrid::setRowCount(int n)
{
    m_rows = std::max(1, n);
    m_current.setY(std::min(m_current.y(), m_rows - 1));
    update();
}

void TDrawGrid::setDefaultColWidth(int w)
{
    m_colWidth = std::max(1, w);
    update();
}

void TDrawGrid::setDefaultRowHeight(int h)
{
    m_rowHeight = std::max(1, h);
    update();
}

void TDrawGrid::setGridLineColor(const QColor &c)
{
    m_lineColor = c;
    update();
}

QRect TDrawGrid::cellsArea() const
{
    return QRect(contentsRect().topLeft(), QSize(m_cols * m_colWidth, m_rows * m_rowHeight));
}

QRect TDrawGrid::cellRect(int col, int row) const
{
    const QPoint o = contentsRect().topLeft();
    return QRect(o.x() + col * m_colWidth, o.y() + row * m_rowHeight, m_colWidth, m_rowHeight);
}

QPoint TDrawGrid::cellAt(QPoint pos) const
{
    const QRect area = cellsArea().intersected(contentsRect());
    if (!area.contains(pos))
        return {-1, -1};
    return {(pos.x() - area.left()) / m_colWidth, (pos.y() - area.top()) / m_rowHeight};
}

void TDrawGrid::Repaint()
{
    m_invalid = QRegion();
    repaint();
}

void TDrawGrid::InvalidateCell(int col, int row)
{
    // The first mark since the last paint asks the event loop for one.
    if (m_invalid.isEmpty())
        QMetaObject::invokeMethod(this, &TDrawGrid::Update, Qt::QueuedConnection);
    m_invalid += QRect(col, row, 1, 1);
}

void TDrawGrid::Update()
{
    if (m_invalid.isEmpty())
        return;
    // From cells to pixels once for all the marks, not once a mark: the
    // cells' corner lies inside the frame's margins, which take a while to
    // look up.
    const QPoint o = cellsArea().topLeft();
    QRegion pixels;
    for (const QRect &r : std::exchange(m_invalid, QRegion()))
        pixels += QRect(o.x() + r.x() * m_colWidth, o.y() + r.y() * m_rowHeight, r.width() * m_colWidth,
            r.height() * m_rowHeight);
    repaint(pixels);
}

void TDrawGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRegion &dirty = event->region();
    const QRect area = cellsArea();
    const QRect inside = contentsRect();

    // What the cells leave of the inside stays plain, then the border; most
    // paints touch neither.
    if (!area.contains(dirty.boundingRect())) {
        for (const QRect &r : QRegion(inside).subtracted(area).intersected(dirty))
            p.fillRect(r, palette().base());
        drawFrame(&p);
    }

    // The dirty area comes as rectangles (many, where scattered cells
    // changed); each gets the cells it touches, their lines, and nothing
    // beyond it.
    m_canvas.begin(p);
    const TGridDrawState focus = hasFocus() ? gdFocused : TGridDrawState();
    // Cell rectangles from the area's corner; asking cellRect for each of
    // them would look the margins up every time.
    const auto rectOf = [&](int c, int r) {
        return QRect(area.left() + c * m_colWidth, area.top() + r * m_rowHeight, m_colWidth, m_rowHeight);
    };
    for (const QRect &part : dirty) {
        const QRect todo = part & area & inside;
        if (todo.isEmpty())
            continue;
        m_canvas.clipTo(todo);
        const int c0 = (todo.left() - area.left()) / m_colWidth;
        const int c1 = (todo.right() - area.left()) / m_colWidth;
        const int r0 = (todo.top() - area.top()) / m_rowHeight;
        const int r1 = (todo.bottom() - area.top()) / m_rowHeight;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const bool current = c == m_current.x() && r == m_current.y();
                emit drawCell(c, r, rectOf(c, r), current ? gdSelected | focus : TGridDrawState());
            }

        // Each cell's line along its right and bottom edge. A column of
        // cells shares its vertical line and a row its horizontal one, so
        // one fill each draws them all, over whatever the handler painted.
        const QRect first = rectOf(c0, r0), last = rectOf(c1, r1);
        m_canvas.setBrushColor(m_lineColor);
        for (int c = c0; c <= c1; ++c)
            m_canvas.fillRect(QRect(rectOf(c, r0).right(), first.top(), 1, last.bottom() - first.top() + 1));
        for (int r = r0; r <= r1; ++r)
            m_canvas.fillRect(
                QRect(first.left(), rectOf(c0, r).bottom(), last.right() - first.left() + 1, 1));
    }
    m_canvas.end();
}

void TDrawGrid::trySelect(int col, int row)
{
    bool CanSelect = true;
    emit selectCell(col, row, CanSelect);
    // The handler may have changed what the target cell shows, whether the
    // move went through or not, and whether or not it was current already.
    update(cellRect(col, row));
    if (CanSelect && m_current != QPoint(col, row)) {
        update(cellRect(m_current.x(), m_current.y()));
        m_current = {col, row};
    }
    // A screen reader hears where the move went and what is there now.
    if (QAccessible::isActive() && hasFocus())
        accessibleGridCurrentCellChanged(this);
}

void TDrawGrid::clickCell(int col, int row)
{
    if (col >= 0 && col < m_cols && row >= 0 && row < m_rows)
        trySelect(col, row);
}

void TDrawGrid::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Qt announces the grid itself once this returns; its current cell comes
    // after that.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QAccessible::isActive() && hasFocus())
                    accessibleGridCurrentCellChanged(this);
            },
            Qt::QueuedConnection);
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPoint cell = cellAt(pos);
    m_dragging = true;
    m_dragPos = pos;
    if (cell.x() >= 0)
        trySelect(cell.x(), cell.y());
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    dragTo(event->position().toPoint());
}

// A cell counts once each time the pointer enters it; moving inside it
// changes nothing. Between two pointer positions the pointer is taken to
// have gone straight, so every cell that path passes through counts as
// entered, in order, and a fast sweep leaves no gaps. A position stands for
// the centre of its pixel, which never lies on a cell's edge; where the path
// runs exactly through a corner it passes diagonally into the next cell and
// enters neither of the two beside the corner.
void TDrawGrid::dragTo(QPoint pos)
{
    // Twice the pixel coordinates from the cells' top left corner: pixel
    // centres are odd, cell edges even, and all the arithmetic is exact.
    const QPoint o = cellsArea().topLeft();
    const qint64 w = 2 * m_colWidth, h = 2 * m_rowHeight;
    const qint64 u0 = 2 * (m_dragPos.x() - o.x()) + 1, v0 = 2 * (m_dragPos.y() - o.y()) + 1;
    const qint64 u1 = 2 * (pos.x() - o.x()) + 1, v1 = 2 * (pos.y() - o.y()) + 1;
    m_dragPos = pos;
    const auto floorDiv = [](qint64 a, qint64 b) { return a >= 0 ? a / b : -((b - 1 - a) / b); };
    qint64 c = floorDiv(u0, w), r = floorDiv(v0, h);
    const qint64 c1 = floorDiv(u1, w), r1 = floorDiv(v1, h);
    const qint64 du = std::abs(u1 - u0), dv = std::abs(v1 - v0);
    const int sc = u1 > u0 ? 1 : -1, sr = v1 > v0 ? 1 : -1;
    while (c != c1 || r != r1) {
        // The path crosses a column edge at eu / du of its length and a row
        // edge at ev / dv; the nearer comes first, both at a corner.
        const qint64 eu = sc > 0 ? (c + 1) * w - u0 : u0 - c * w;
        const qint64 ev = sr > 0 ? (r + 1) * h - v0 : v0 - r * h;
        const bool acrossColumn = c != c1 && (r == r1 || eu * dv <= ev * du);
        const bool acrossRow = r != r1 && (c == c1 || ev * du <= eu * dv);
        c += acrossColumn ? sc : 0;
        r += acrossRow ? sr : 0;
        const bool onGrid = c >= 0 && c < m_cols && r >= 0 && r < m_rows
            && contentsRect().intersects(cellRect(int(c), int(r)));
        if (onGrid)
            trySelect(int(c), int(r));
    }
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

void TDrawGrid::wheelEvent(QWheelEvent *event)
{
    // One row per notch of 120 eighths of a degree; finer wheels add up.
    m_wheelDelta += event->angleDelta().y();
    while (m_wheelDelta >= 120 || m_wheelDelta <= -120) {
        const int step = m_wheelDelta > 0 ? -1 : 1; // turning away moves up
        m_wheelDelta += step * 120;
        trySelect(m_current.x(), std::clamp(m_current.y() + step, 0, m_rows - 1));
    }
    event->accept();
}

void TDrawGrid::keyPressEvent(QKeyEvent *event)
{
    int c = m_current.x(), r = m_current.y();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    case Qt::Key_Home:
        c = 0;
        if (ctrl)
            r = 0;
        break;
    case Qt::Key_End:
        c = m_cols - 1;
        if (ctrl)
            r = m_rows - 1;
        break;
    case Qt::Key_PageUp: // a page is every row the grid shows
        r -= std::max(1, contentsRect().height() / m_rowHeight);
        break;
    case Qt::Key_PageDown:
        r += std::max(1, contentsRect().height() / m_rowHeight);
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    trySelect(std::clamp(c, 0, m_cols - 1), std::clamp(r, 0, m_rows - 1));
}
