// The grid as assistive technology (a screen reader, over AT-SPI on Linux)
// sees it: a table of cells, each named by what its owner says it holds,
// with the current cell as the focused child while the grid has the focus.
//
// Nothing here exists until assistive technology asks: Qt makes these
// objects only while accessibility is active. The grid sends its events
// itself, about itself and its cells by index, and knows nothing of this
// class; its description is the grid's summary.
#pragma once

#include "stableattributes.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QString>

class TDrawGrid;

class TAccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface, public TStableAttributes {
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
    // The grid's cells hold something new: tells listeners of each cell
    // they have read that now says otherwise.
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    mutable QHash<int, QAccessible::Id> m_cells; // by index, row by row
};
