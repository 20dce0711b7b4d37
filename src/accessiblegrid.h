// The grid as assistive technology (a screen reader, over AT-SPI on Linux)
// sees it: a table of cells, each named by what its owner says it holds,
// with the current cell as the focused child while the grid has the focus.
//
// Nothing here exists until assistive technology asks: Qt makes these
// objects only while accessibility is active, and the grid sends its
// events only then.
#pragma once

#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <memory>

class QObject;
class QTimer;
class TDrawGrid;

class TAccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TAccessibleGrid(TDrawGrid *grid);
    ~TAccessibleGrid() override;

    TDrawGrid *grid() const;
    // The cell's interface, made on first use and kept for the grid's life.
    QAccessibleInterface *cell(int col, int row) const;

    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // QAccessibleTableInterface: cells without headers, caption or summary
    // objects; nothing is selected.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { }

private:
    // Asks the owner afresh unless its last answer is younger than half a
    // second; true where the answer changed.
    bool refreshSummary() const;

    mutable QHash<int, QAccessible::Id> m_cells; // by index, row by row
    // What the grid as a whole tells (how many cells are alive, say): asked
    // afresh at most twice a second, so that a running animation does not
    // make it change faster than a listener can follow.
    mutable QString m_summary;
    mutable QElapsedTimer m_summaryAge;
    std::unique_ptr<QTimer> m_summaryTimer; // tells listeners of a change
};

// Tells assistive technology that the grid's current cell has moved, or
// that what it holds has changed: the cell becomes the focused object anew.
void accessibleGridCurrentCellChanged(TDrawGrid *grid);
