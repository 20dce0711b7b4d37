/*
 * Presents the drawn grid to assistive technology as a table whose cell objects are made on
 * demand. Requests by row and column, by index, by screen position or for the focus all end in
 * cell(), which finds the object through its id in m_cells or makes and registers it. modelChange
 * walks the same hash, so that cells nobody asked for cost nothing. Cells reach the grid through
 * their table and depend on it for their validity.
 */
#include "accessiblegrid.h"

#include "accessibleleaf.h"
#include "drawgrid.h"

#include <QWidget>

namespace {

// One cell: its name is what the grid's owner says it holds, asked each
// time; its one action is a click on it.
class TAccessibleCell : public TAccessibleLeaf,
                        public QAccessibleTableCellInterface,
                        public QAccessibleActionInterface,
                        public TStableAttributes {
public:
    TAccessibleCell(const TAccessibleGrid *table, int col, int row)
        : TAccessibleLeaf(const_cast<TAccessibleGrid *>(table))
        , m_table(table)
        , m_col(col)
        , m_row(row)
    {
    }

    TDrawGrid *grid() const { return m_table->grid(); }
    // The same row-by-row number that keys m_cells and that child() takes apart again.
    int index() const { return m_row * grid()->colCount() + m_col; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: each base lies at its own address within the object, and a bare this
        // turned into void * would point at the wrong one.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return attributesFor(type);
    }

    // Has no check of its own; text() and takeChange() in the base class ask isValid() first.
    QString name() const override { return grid()->cellName(m_col, m_row); }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = grid()->cellRect(m_col, m_row);
        return QRect(grid()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        const TDrawGrid *g = grid();
        s.focusable = true;
        // Both must hold: the current cell is not focused while another widget has the focus.
        s.focused = g->hasFocus() && g->currentCell() == QPoint(m_col, m_row);
        s.invisible = !g->isVisible();
        s.offscreen = !g->isVisible();
        s.disabled = !g->isEnabled();
        return s;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_col; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return const_cast<TAccessibleGrid *>(m_table); }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            grid()->clickCell(m_col, m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const TAccessibleGrid *m_table;
    int m_col;
    int m_row;
};

} // namespace

TAccessibleGrid::TAccessibleGrid(TDrawGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table)
{
}

TAccessibleGrid::~TAccessibleGrid()
{
    // The registry owns the cells, so they are deleted through it by id. They point back to this
    // table and must not outlive it.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

// Null once the widget is gone, hence the isValid() tests before its use.
TDrawGrid *TAccessibleGrid::grid() const { return static_cast<TDrawGrid *>(widget()); }

void *TAccessibleGrid::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    if (void *attributes = attributesFor(type))
        return attributes;
    return QAccessibleWidget::interface_cast(type);
}

QString TAccessibleGrid::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return isValid() ? grid()->summary() : QString();
    return QAccessibleWidget::text(t);
}

// A grid that is gone counts no columns or rows, so the range check in cell() turns every request
// away before the grid is touched.
int TAccessibleGrid::columnCount() const { return isValid() ? grid()->colCount() : 0; }
int TAccessibleGrid::rowCount() const { return isValid() ? grid()->rowCount() : 0; }
int TAccessibleGrid::childCount() const { return columnCount() * rowCount(); }

QAccessibleInterface *TAccessibleGrid::cell(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowCount())
        return nullptr;
    const int index = row * columnCount() + col;
    // An index without an entry gives 0, which is read as a cell not made yet.
    if (const QAccessible::Id id = m_cells.value(index))
        return QAccessible::accessibleInterface(id);
    QAccessibleInterface *made = new TAccessibleCell(this, col, row);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Qt names the row first, cell() the column.
QAccessibleInterface *TAccessibleGrid::cellAt(int row, int column) const { return cell(column, row); }

QAccessibleInterface *TAccessibleGrid::child(int index) const
{
    const int cols = columnCount();
    // No columns would mean a division by zero below. An index past the end is left to cell() to
    // refuse.
    if (cols == 0 || index < 0)
        return nullptr;
    // With 80 columns, index 165 is column 5 of row 2.
    return cell(index % cols, index / cols);
}

int TAccessibleGrid::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *c = dynamic_cast<const TAccessibleCell *>(child);
    // A cell of another grid's table has a different parent and gives -1, as does an object that
    // is no cell.
    return c && c->parent() == this ? c->index() : -1;
}

QAccessibleInterface *TAccessibleGrid::childAt(int x, int y) const
{
    if (!isValid())
        return nullptr;
    const QPoint at = grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)));
    // A negative column from the grid means that no cell lies at that point.
    return at.x() < 0 ? nullptr : cell(at.x(), at.y());
}

QAccessibleInterface *TAccessibleGrid::focusChild() const
{
    if (!isValid() || !grid()->hasFocus())
        return nullptr;
    const QPoint at = grid()->currentCell();
    return cell(at.x(), at.y());
}

void TAccessibleGrid::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Listeners may keep what a cell said (libatspi does, for any client
    // that runs its event loop and leaves names cached): each cell read
    // since it changed tells them, as the grid does when it moves to a cell.
    // A cell nobody has read has nothing to tell.
    if (!isValid())
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        auto *cell = static_cast<TAccessibleCell *>(QAccessible::accessibleInterface(it.value()));
        // Skips cells whose id no longer leads to an object and those whose name is still what the
        // listener last read.
        if (!cell || !cell->takeChange())
            continue;
        QAccessibleEvent changed(grid(), QAccessible::NameChanged);
        // A cell has no QObject to send an event about, so the event names the grid and the cell's
        // index as its child.
        changed.setChild(it.key());
        QAccessible::updateAccessibility(&changed);
    }
}
