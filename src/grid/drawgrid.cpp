#include "drawgrid.h"

#include "gridspeech.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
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
    m_speech = new TGridSpeech({this, [this] { return m_current; }, [this] { return m_cols; },
        [this] { return m_rows; }, [this](QPoint cell) { return cellName(cell.x(), cell.y()); },
        [this] {
            QString text;
            emit summaryText(text);
            return text;
        },
        [this](const QString &text) { emit announcement(text); }});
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

// The layout for a painter's device transform, which scales widget
// coordinates and moves them by the widget's corner.
GridGeometry TDrawGrid::layout(const QTransform &toDevice) const
{
    return layOutGrid(QPointF(toDevice.dx(), toDevice.dy()), toDevice.m11(), toDevice.m22(), size(),
        frameWidth(), contentsRect().topLeft(), QSize(m_colWidth, m_rowHeight), m_cols, m_rows);
}

// On screen: the window's scale, and the grid's place in the window.
GridGeometry TDrawGrid::layout() const
{
    const qreal s = devicePixelRatioF();
    const QPointF corner = QPointF(mapTo(window(), QPoint(0, 0))) * s;
    return layout(QTransform(s, 0, 0, s, corner.x(), corner.y()));
}

QRect TDrawGrid::cellRect(int col, int row) const
{
    const QPoint o = contentsRect().topLeft();
    return QRect(o.x() + col * m_colWidth, o.y() + row * m_rowHeight, m_colWidth, m_rowHeight);
}

QPoint TDrawGrid::cellAt(QPointF pos) const
{
    const GridGeometry g = layout();
    const QPoint pixel = g.pixelAt(pos);
    if (!g.cells.contains(pixel))
        return {-1, -1};
    return {g.colAt(pixel.x()), g.rowAt(pixel.y())};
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
        QMetaObject::invokeMethod(this, &TDrawGrid::paintInvalidated, Qt::QueuedConnection);
    m_invalid += QRect(col, row, 1, 1);
}

void TDrawGrid::paintInvalidated()
{
    if (m_invalid.isEmpty())
        return;
    // From cells to pixels once for all the marks, not once a mark: the
    // layout takes a while to work out.
    const GridGeometry g = layout();
    QRegion area;
    for (const QRect &block : std::exchange(m_invalid, QRegion()))
        area += g.widgetRectOver(g.pixelsOf(block));
    repaint(area);
}

QImage TDrawGrid::picture(const CellPainter &paint)
{
    const QRect cells = cellRect(0, 0).united(cellRect(m_cols - 1, m_rows - 1));
    m_painter = &paint;
    const QImage image = grab(cells).toImage();
    m_painter = nullptr;
    return image;
}

void TDrawGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const GridGeometry g = layout(p.deviceTransform());
    // The device pixels to paint: those Qt clips the paint to and will
    // show, each of them whatever a full paint gives it; without such a
    // clip, the whole control.
    QRegion dirty = p.paintEngine()->systemClip();
    if (dirty.isEmpty())
        dirty = g.whole;

    m_canvas.begin(p, g.map);
    const TGridDrawState focus = hasFocus() ? gdFocused : TGridDrawState();
    // Cell rectangles from the cells' corner; asking cellRect for each of
    // them would look the margins up every time.
    const QPoint corner = g.map.widget;
    const auto rectOf = [&](int c, int r) {
        return QRect(corner.x() + c * m_colWidth, corner.y() + r * m_rowHeight, m_colWidth, m_rowHeight);
    };
    // The dirty area comes as rectangles (many, where scattered cells
    // changed); each gets what it touches and nothing beyond it.
    for (const QRect &part : dirty) {
        // The frame and what the cells leave of the inside; most paints
        // touch neither.
        if (!g.cells.contains(part)) {
            m_canvas.clipTo(part & g.whole);
            paintFrame(g);
            m_canvas.setBrushColor(palette().base().color());
            const QRect &in = g.inside, &cells = g.cells;
            m_canvas.fillPixels(QRect(QPoint(cells.right() + 1, in.top()), in.bottomRight()));
            m_canvas.fillPixels(
                QRect(QPoint(in.left(), cells.bottom() + 1), QPoint(cells.right(), in.bottom())));
        }

        const QRect todo = part & g.cells;
        if (todo.isEmpty())
            continue;
        m_canvas.clipTo(todo);
        // The cells from the one at the part's top left corner on; a part
        // is mostly a single cell or a row of them.
        const int c0 = g.colAt(todo.left()), r0 = g.rowAt(todo.top());
        int c1 = c0, r1 = r0;
        while (g.colEdge(c1 + 1) <= todo.right())
            ++c1;
        while (g.rowEdge(r1 + 1) <= todo.bottom())
            ++r1;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const bool current = c == m_current.x() && r == m_current.y();
                const TGridDrawState state = current ? gdSelected | focus : TGridDrawState();
                if (m_painter)
                    (*m_painter)(c, r, rectOf(c, r), state);
                else
                    emit drawCell(c, r, rectOf(c, r), state);
            }

        // Each cell's line along its right and bottom edge. A column of
        // cells shares its vertical line and a row its horizontal one, so
        // one fill each draws them all, over whatever the handler painted.
        const QRect block = g.pixelsOf(QRect(QPoint(c0, r0), QPoint(c1, r1)));
        m_canvas.setBrushColor(m_lineColor);
        for (int c = c0; c <= c1; ++c)
            m_canvas.fillPixels(
                QRect(g.colEdge(c + 1) - g.lineWidth, block.top(), g.lineWidth, block.height()));
        for (int r = r0; r <= r1; ++r)
            m_canvas.fillPixels(
                QRect(block.left(), g.rowEdge(r + 1) - g.lineHeight, block.width(), g.lineHeight));
    }
    m_canvas.end();
}

// The frame as a sunken (or raised) panel: ring after ring from the outer
// edge in, each as wide as a grid line, dark along the top and the left
// and light along the bottom and the right (the other way round when
// raised), the light sides running into the corners they share with the
// dark ones.
void TDrawGrid::paintFrame(const GridGeometry &g)
{
    QColor topLeft = palette().dark().color(), bottomRight = palette().light().color();
    if (frameShadow() == QFrame::Raised)
        std::swap(topLeft, bottomRight);
    const int w = g.lineWidth, h = g.lineHeight;
    for (int i = 0; i < frameWidth(); ++i) {
        const QRect ring = g.whole.adjusted(i * w, i * h, -i * w, -i * h);
        m_canvas.setBrushColor(topLeft);
        m_canvas.fillPixels(QRect(ring.left(), ring.top(), ring.width() - w, h));
        m_canvas.fillPixels(QRect(ring.left(), ring.top(), w, ring.height() - h));
        m_canvas.setBrushColor(bottomRight);
        m_canvas.fillPixels(QRect(ring.left(), ring.bottom() - h + 1, ring.width(), h));
        m_canvas.fillPixels(QRect(ring.right() - w + 1, ring.top(), w, ring.height()));
    }
}

void TDrawGrid::trySelect(int col, int row)
{
    bool CanSelect = true;
    emit selectCell(col, row, CanSelect);
    // The handler may have changed what the target cell shows, whether the
    // move went through or not, and whether or not it was current already.
    const GridGeometry g = layout();
    update(g.widgetRectOver(g.pixelsOf(QRect(col, row, 1, 1))));
    if (CanSelect && m_current != QPoint(col, row)) {
        update(g.widgetRectOver(g.pixelsOf(QRect(m_current, QSize(1, 1)))));
        m_current = {col, row};
    }
    // A screen reader hears where the move went and what is there now.
    m_speech->currentMoved();
}

QString TDrawGrid::cellName(int col, int row)
{
    QString text;
    emit cellText(col, row, text);
    return text;
}

QString TDrawGrid::summary() { return m_speech->summary(); }

void TDrawGrid::InvalidateTexts() { m_speech->textsChanged(); }

void TDrawGrid::clickCell(int col, int row)
{
    if (col >= 0 && col < m_cols && row >= 0 && row < m_rows)
        trySelect(col, row);
}

void TDrawGrid::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    m_speech->focusTaken();
}

// Where the pointer is, in widget coordinates. Qt 6.4 (Debian 12) rounds a
// widget's mouse positions to whole widget pixels, and on a fractional
// scale that can be a device pixel of the neighbouring cell; the position
// in the window keeps the fraction. Qt 6.8 (Debian 13) keeps it in both,
// and the two agree. An event made up without a window position
// (whose position in the window then differs from the widget's own by far
// more than rounding) has only the widget's.
QPointF TDrawGrid::pointerPos(const QMouseEvent *event) const
{
    const QPointF own = event->position();
    const QPointF inWindow = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    const QPointF apart = inWindow - own;
    return std::abs(apart.x()) < 1 && std::abs(apart.y()) < 1 ? inWindow : own;
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    const QPointF pos = pointerPos(event);
    const QPoint cell = cellAt(pos);
    m_dragging = true;
    m_dragPos = layout().pixelAt(pos);
    if (cell.x() >= 0)
        trySelect(cell.x(), cell.y());
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    dragTo(layout().pixelAt(pointerPos(event)));
}

// A cell counts once each time the pointer enters it; moving inside it
// changes nothing. Between two pointer positions the pointer is taken to
// have gone straight, so every cell that path passes through counts as
// entered, in order, and a fast sweep leaves no gaps. A position stands for
// the centre of its device pixel, which never lies on a cell's edge; where
// the path runs exactly through a corner it passes diagonally into the next
// cell and enters neither of the two beside the corner.
void TDrawGrid::dragTo(QPoint pixel)
{
    // Twice the device pixel coordinates: pixel centres are odd, cell edges
    // even, and all the arithmetic is exact.
    const GridGeometry g = layout();
    const qint64 u0 = 2 * m_dragPos.x() + 1, v0 = 2 * m_dragPos.y() + 1;
    const qint64 u1 = 2 * pixel.x() + 1, v1 = 2 * pixel.y() + 1;
    int c = g.colAt(m_dragPos.x()), r = g.rowAt(m_dragPos.y());
    const int c1 = g.colAt(pixel.x()), r1 = g.rowAt(pixel.y());
    m_dragPos = pixel;
    const qint64 du = std::abs(u1 - u0), dv = std::abs(v1 - v0);
    const int sc = u1 > u0 ? 1 : -1, sr = v1 > v0 ? 1 : -1;
    while (c != c1 || r != r1) {
        // The path crosses a column edge at eu / du of its length and a row
        // edge at ev / dv; the nearer comes first, both at a corner.
        const qint64 eu = sc > 0 ? 2 * qint64(g.colEdge(c + 1)) - u0 : u0 - 2 * qint64(g.colEdge(c));
        const qint64 ev = sr > 0 ? 2 * qint64(g.rowEdge(r + 1)) - v0 : v0 - 2 * qint64(g.rowEdge(r));
        const bool acrossColumn = c != c1 && (r == r1 || eu * dv <= ev * du);
        const bool acrossRow = r != r1 && (c == c1 || ev * du <= eu * dv);
        c += acrossColumn ? sc : 0;
        r += acrossRow ? sr : 0;
        const bool onGrid = c >= 0 && c < m_cols && r >= 0 && r < m_rows
            && g.pixelsOf(QRect(c, r, 1, 1)).intersects(g.inside);
        if (onGrid)
            trySelect(c, r);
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
    c = std::clamp(c, 0, m_cols - 1);
    r = std::clamp(r, 0, m_rows - 1);
    // With Shift the current cell only moves: a way to read the grid cell
    // by cell without changing anything.
    if (event->modifiers() & Qt::ShiftModifier)
        moveTo(c, r);
    else
        trySelect(c, r);
}

void TDrawGrid::moveTo(int col, int row)
{
    const GridGeometry g = layout();
    update(g.widgetRectOver(g.pixelsOf(QRect(m_current, QSize(1, 1)))));
    m_current = {col, row};
    update(g.widgetRectOver(g.pixelsOf(QRect(m_current, QSize(1, 1)))));
    m_speech->currentMoved();
}
