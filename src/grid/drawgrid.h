// A grid of equal cells that the owner paints cell by cell: the grid only
// lays the cells out, draws the lines between them and turns mouse, wheel and
// key input into attempts to make a cell the current one (navigation keys
// with Shift move the current cell without that attempt). It knows nothing
// of what the cells stand for.
#pragma once

#include "canvas.h"

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <functional>

class TGridSpeech;

// What the grid tells the draw-cell handler about a cell.
enum TGridDrawStateFlag { gdSelected = 0x1, gdFocused = 0x2 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

class TDrawGrid : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int colCount READ colCount WRITE setColCount)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(int defaultColWidth READ defaultColWidth WRITE setDefaultColWidth)
    Q_PROPERTY(int defaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)
    Q_PROPERTY(QColor gridLineColor READ gridLineColor WRITE setGridLineColor)

public:
    explicit TDrawGrid(QWidget *parent = nullptr);

    int colCount() const { return m_cols; }
    void setColCount(int n);
    int rowCount() const { return m_rows; }
    void setRowCount(int n);
    int defaultColWidth() const { return m_colWidth; }
    void setDefaultColWidth(int w);
    int defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int h);
    QColor gridLineColor() const { return m_lineColor; }
    void setGridLineColor(const QColor &c);

    // The current cell, (column, row), both 0-based.
    QPoint currentCell() const { return m_current; }
    // The rectangle of a cell in widget coordinates; its right pixel column
    // and bottom pixel row carry the grid line. On a scaled screen the
    // cell's edges go to the nearest device pixels, and its line is as many
    // device pixels wide as the scale rounds to (at least one).
    QRect cellRect(int col, int row) const;
    // The cell whose device pixels on the screen include the one at a widget
    // position, or (-1, -1) outside the cells.
    QPoint cellAt(QPointF pos) const;

    // The canvas of the paint under way; valid only inside drawCell.
    TCanvas &Canvas() { return m_canvas; }

    // Three ways to a paint, each for its own kind of change:
    // - Qt's update() of a rectangle, for what the grid changes itself: the
    //   cell a selection reached and the one it left. The event loop paints
    //   them with whatever else is due.
    // - InvalidateCell() and paintInvalidated(), for an owner that has
    //   changed some cells: it marks each one, and paintInvalidated() paints
    //   just those, at once. A timer tick changes a few cells and should
    //   show them before it returns, so that the picture never trails the
    //   field it computed, and cost nothing where it changed none.
    // - Repaint(), for an owner that has changed everything: the whole grid,
    //   at once.

    // Invalidates the whole grid and paints it before returning. The name
    // and its case are the draw grid's of the component library the window
    // was designed on, where Repaint is the immediate paint; it is not
    // QWidget::repaint(), which it calls.
    void Repaint();
    // Marks a cell to be painted again: by the next paintInvalidated(), or
    // else once the event loop runs.
    void InvalidateCell(int col, int row);
    // Paints the cells marked since the last paint, before returning; does
    // nothing when there are none.
    void paintInvalidated();

    // A cell's paint in place of the drawCell handler's, for a picture.
    using CellPainter = std::function<void(int ACol, int ARow, const QRect &ARect, TGridDrawState AState)>;
    // The cells' picture (from the first cell's corner to the last one's)
    // exactly as the grid paints them on screen, lines and all, with paint
    // in place of the drawCell handler: a picture of cells the owner does
    // not show. Nothing on screen changes.
    QImage picture(const CellPainter &paint);

    // Does what a left click on the cell does: tries to make it the current
    // one. For assistive technology, which acts on cells without a pointer.
    void clickCell(int col, int row);

    // For assistive technology: what a cell holds in words, as the owner
    // says it now (through cellText), and what the grid as a whole holds
    // (through summaryText), as listeners last heard of it.
    QString cellName(int col, int row);
    QString summary();
    // Tells the grid that what its cells hold in words, and so perhaps its
    // summary, has changed: a tick, a click, a new field. While assistive
    // technology listens, the grid tells listeners at most twice a second
    // however often it changes, and a grid that stays as it is sends
    // nothing at all: a change of the table's data, which the accessible
    // table passes on for the cells that listeners have read, and the
    // summary, asked for again, where it reads otherwise.
    void InvalidateTexts();

signals:
    // Raised once for every cell in the area being painted, before the grid
    // draws that cell's lines; the handler paints the cell on Canvas().
    void drawCell(int ACol, int ARow, const QRect &ARect, TGridDrawState AState);
    // Raised whenever the grid tries to make a cell current, also when it
    // already is. A handler may clear CanSelect to refuse the move.
    void selectCell(int ACol, int ARow, bool &CanSelect);
    // Asked, only while assistive technology listens, for what a cell holds
    // in words, and for what the grid as a whole holds (see cellName and
    // summary).
    void cellText(int ACol, int ARow, QString &AText);
    void summaryText(QString &AText);
    // Raised, only while assistive technology listens, for words to be said
    // at once, wherever the focus is: the cell that a move to another row
    // lands on. A screen reader reads the whole new row from its first
    // cell on (Orca does, unless told not to), and so would say that cell
    // only late.
    void announcement(const QString &AText);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The layout for a painter's device transform, and the one on screen.
    GridGeometry layout(const QTransform &toDevice) const;
    GridGeometry layout() const;

    QPointF pointerPos(const QMouseEvent *event) const;
    void paintFrame(const GridGeometry &g);
    void trySelect(int col, int row);
    // Makes a cell the current one without trying to select it: the owner
    // hears nothing of it.
    void moveTo(int col, int row);
    void dragTo(QPoint pixel);

    int m_cols = 5;
    int m_rows = 5;
    int m_colWidth = 64;
    int m_rowHeight = 24;
    QColor m_lineColor {192, 192, 192};
    QPoint m_current {0, 0};
    QPoint m_dragPos; // the device pixel under the pointer when the grid last saw it with that button held
    bool m_dragging = false;
    int m_wheelDelta = 0; // eighths of a degree not yet turned into a notch
    QRegion m_invalid; // the cells marked by InvalidateCell and not painted since, in cells, not pixels
    TCanvas m_canvas;
    TGridSpeech *m_speech; // what assistive technology hears of the grid, and when
    const CellPainter *m_painter = nullptr; // paints the cells in place of drawCell while a picture is taken
};
