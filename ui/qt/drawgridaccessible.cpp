/*
 * Presents the grid to screen readers as a table whose children are its cells. Qt asks
 * gridFactory() for a grid's interface; GridAccessible then makes a cell object the first time its
 * cellAt() is asked for that cell. Cell objects hold just their position and read name, place and
 * state from the widget when asked, so a move of the current cell needs no update here.
 * installDrawGridAccessibility() has to run before a grid's interface is first asked for, since Qt
 * keeps the interface it makes.
 */
#include "drawgridaccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

#include "drawgrid.h"

namespace {

class GridAccessible;

// One cell. Made when first asked for and kept by Qt's registry, so that a
// screen reader always meets the same object for the same cell.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(DrawGrid* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

    // QAccessibleInterface
    bool isValid() const override { return !grid_.isNull(); }
    // With no QObject to follow, the registry can't tie the cell's life to one; GridAccessible's
    // destructor removes it instead.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && grid_ ? grid_->cellName(col_, row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!grid_)
            return {};
        // cellRect() counts from the client area, mapToGlobal() from the widget: with a two-pixel
        // edge, client point (30, 20) is widget point (32, 22).
        const QRect cell = DrawGrid::cellRect(col_, row_).translated(grid_->clientRect().topLeft());
        return {grid_->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        if (grid_ && isSelected()) {
            state.selected = true;
            // The current cell stays selected when the grid loses the focus, but is focused only
            // while the widget is, in agreement with focusChild().
            state.focused = grid_->hasFocus();
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return grid_ && grid_->col() == col_ && grid_->row() == row_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Turns null when the grid is destroyed. A reader may still hold the cell then, so the methods
    // that read the widget check this first.
    QPointer<DrawGrid> grid_;
    int col_;
    int row_;
};

// The grid: a table whose children are its cells, row after row.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(DrawGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table), cellIds_(DrawGrid::ColCount * DrawGrid::RowCount, 0)
    {
    }
    // The registry owns the cell objects, so they are deleted through it by id.
    ~GridAccessible() override
    {
        for (QAccessible::Id id : cellIds_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    DrawGrid* grid() const { return static_cast<DrawGrid*>(widget()); }

    // QAccessibleInterface
    int childCount() const override { return DrawGrid::ColCount * DrawGrid::RowCount; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // With 80 columns, child 165 is row 165 / 80 = 2 and column 165 % 80 = 5.
        return cellAt(index / DrawGrid::ColCount, index % DrawGrid::ColCount);  // as accessibleIndex counts
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // tableCellInterface() isn't const, hence the cast. It gives null for an interface that is
        // no table cell, and a cell of another grid has another parent; both yield -1.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell || child->parent() != this)
            return -1;
        return DrawGrid::accessibleIndex(cell->columnIndex(), cell->rowIndex());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint client = grid()->mapFromGlobal(QPoint(x, y)) - grid()->clientRect().topLeft();
        // Tested first because DrawGrid::cellAt() takes outside points to the nearest cell, so a
        // point on the edge would otherwise report one.
        if (!QRect(QPoint(0, 0), grid()->clientRect().size()).contains(client))
            return nullptr;
        const QPoint cell = DrawGrid::cellAt(client);
        return cellAt(cell.y(), cell.x());
    }
    QAccessibleInterface* focusChild() const override
    {
        return grid()->hasFocus() ? cellAt(grid()->row(), grid()->col()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface: no caption, no headers; the current cell
    // is the one selected.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || row >= DrawGrid::RowCount || column < 0 || column >= DrawGrid::ColCount)
            return nullptr;
        // A reference, so that a new id lands in cellIds_. The registry takes over the new object,
        // and later calls find it by this id.
        QAccessible::Id& id = cellIds_[std::size_t(DrawGrid::accessibleIndex(column, row))];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new CellAccessible(grid(), column, row));
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override { return {cellAt(grid()->row(), grid()->col())}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return DrawGrid::ColCount; }
    int rowCount() const override { return DrawGrid::RowCount; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    mutable std::vector<QAccessible::Id> cellIds_;  // 0: not made yet
};

QAccessibleInterface* gridFactory(const QString& className, QObject* object)
{
    // Qt tries a widget's own class name and then those of its base classes, so a class derived
    // from DrawGrid can match here too. The match is what makes the static_cast valid.
    if (className == QLatin1String(DrawGrid::staticMetaObject.className()) && object && object->isWidgetType())
        return new GridAccessible(static_cast<DrawGrid*>(object));
    return nullptr;
}

}  // namespace

void installDrawGridAccessibility()
{
    // A function's static is initialised once, so repeated calls install the factory only the
    // first time.
    static const bool installed = (QAccessible::installFactory(gridFactory), true);
    Q_UNUSED(installed);
}
