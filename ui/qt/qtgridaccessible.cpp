/*
 * Serves a grid widget to Qt's accessibility API as a table whose cells are objects made on
 * demand. When Qt needs an interface for a widget that is also a GridAccess, gridFactory builds a
 * GridTable, which holds the one GridReader its cells borrow by reference. Requests for a cell by
 * index, position, screen point or focus end in GridTable::cell, which registers a CellAccessible
 * on first use and returns the same one afterwards. In the other direction, tellReaders turns a
 * notice into Qt events that carry the grid and a cell index.
 */
#include "qtgridaccessible.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <optional>
#include <vector>

#include "qtgeometry.h"

namespace reader = tavrin::reader;

namespace {

// Within CellAccessible the member text hides this function, so calls there need the leading ::.
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// One cell: made when first asked for and kept by Qt's registry, so that a
// reader always meets the same object for the same cell; the table deletes
// it, so it never outlives the table and its reader.
class CellAccessible final : public QAccessibleInterface,
                             public QAccessibleTableCellInterface,
                             public QAccessibleActionInterface {
public:
    // Only the index is stored; name, place and state are worked out from it at each call, so
    // nothing here goes stale when the current cell moves.
    CellAccessible(reader::GridReader& reader, QAccessibleInterface* table, int index)
        : reader_(reader), table_(table), index_(index)
    {
    }

    // QAccessibleInterface
    bool isValid() const override { return true; }
    // A cell has no QObject of its own, so events about it name the grid and a child index instead
    // (see raise).
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is supplied; a request for a description, value or other text gets an
        // empty string.
        return t == QAccessible::Name ? ::text(reader_.cellName(index_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return toQRect(reader_.cellOnScreen(index_)); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        const reader::CellStates states = reader_.cellStates(index_);
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        state.selected = states.selected;
        state.focused = states.focused;
        return state;
    }
    // Qt reaches the optional interfaces through this cast. The static_casts matter: each base has
    // its own address within the object, and a void* made from plain this would point at the wrong
    // one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Column and row come from the index through cellOf; GridTable::indexOfChild joins them again
    // with indexOf.
    int columnIndex() const override { return reader::cellOf(index_).col; }
    int rowIndex() const override { return reader::cellOf(index_).row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: marking first, as the default action;
    // SetFocus is how Qt serves a reader's grabFocus, which only reviews.
    QStringList actionNames() const override { return {markName(), setFocusAction()}; }
    QString localizedActionName(const QString& name) const override
    {
        return name == markName() ? name : QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return name == markName() ? ::text(reader::markActionDescription)
                                  : QAccessibleActionInterface::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        // mark is given this cell's index, while focus is given none, so a focus request does not
        // say which cell it came from. Any other name is ignored.
        if (name == markName())
            reader_.mark(index_);
        else if (name == setFocusAction())
            reader_.focus();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    static QString markName() { return ::text(reader::markActionName); }

    reader::GridReader& reader_;
    QAccessibleInterface* table_;
    int index_;
};

// The grid: a table whose children are its cells, row after row.
class GridTable final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // gridFactory passes the same object twice, once as the widget and once as the access. Each
    // cell starts with the id 0.
    GridTable(QWidget* grid, reader::GridAccess& access)
        : QAccessibleWidget(grid, QAccessible::Table), reader_(access), cellIds_(reader::cellCount, 0)
    {
    }
    ~GridTable() override
    {
        // The cells refer to reader_ and to this table, so they are deleted here, in the body,
        // while the members still exist. Ids still 0 were never asked for.
        for (QAccessible::Id id : cellIds_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* cell(int index) const
    {
        // This test must come before the access below, because the vector's operator[] does not
        // check its range.
        if (!reader::isCellIndex(index))
            return nullptr;
        // A reference, so the id assigned below lands in the list and the next call for this index
        // skips the making.
        QAccessible::Id& id = cellIds_[std::size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new CellAccessible(reader_, const_cast<GridTable*>(this), index));
        return QAccessible::accessibleInterface(id);
    }

    // QAccessibleInterface
    int childCount() const override { return reader::cellCount; }
    QAccessibleInterface* child(int index) const override { return cell(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Null for an interface that is no table cell. The parent test turns away another table's
        // cell, whose column and row would otherwise give a plausible index here.
        auto* place = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!place || child->parent() != this)
            return -1;
        return reader::indexOf({place->columnIndex(), place->rowIndex()});
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point is in screen coordinates; a hit on anything but a cell gives null.
        const reader::Hit hit = reader_.hitTestScreen({x, y});
        return hit.kind == reader::Hit::Cell ? cell(reader::indexOf(hit.cell)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const std::optional<int> focused = reader_.focusedIndex();
        return focused ? cell(*focused) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Requests for other interfaces go to QAccessibleWidget, so what it offers for a plain
        // widget stays available.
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
        const std::optional<int> index = reader::indexAt(row, column);
        return index ? cell(*index) : nullptr;
    }
    // Must agree with selectedCells, which lists just the current cell.
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override { return {cell(reader_.currentIndex())}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    // Selection is by single cell, so rows and columns report none selected, and requests to
    // select them are refused with false.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return reader::columnCount; }
    int rowCount() const override { return reader::rowCount; }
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
    mutable reader::GridReader reader_;  // cells mark and focus through it
    mutable std::vector<QAccessible::Id> cellIds_;  // 0: not made yet
};

QAccessibleInterface* gridFactory(const QString&, QObject* object)
{
    // The dynamic_cast looks at the object's real type and gives null if it is no GridAccess.
    // isWidgetType then makes the static_cast below valid. A null result leaves the object to Qt's
    // other factories.
    auto* access = dynamic_cast<reader::GridAccess*>(object);
    if (access && object->isWidgetType())
        return new GridTable(static_cast<QWidget*>(object), *access);
    return nullptr;
}

void raise(QWidget* grid, reader::Event type, int index)
{
    QAccessibleEvent event(grid, type == reader::Event::Selection ? QAccessible::Selection : QAccessible::Focus);
    // Qt looks the cell up with child(index) on the grid's interface, so the index must follow the
    // numbering of GridTable::child.
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

}  // namespace

namespace qtreader {

void installGridAccessibility()
{
    // A local static is initialised only on the first call, so later calls do not install the
    // factory again; the comma expression merely gives it a value.
    static const bool installed = (QAccessible::installFactory(gridFactory), true);
    Q_UNUSED(installed);
}

// Raised as Qt's own item views do.
void tellReaders(QWidget* grid, reader::Notice notice, int index)
{
    if (!QAccessible::isActive())
        return;  // costs nothing while no reader listens
    // The shared model decides which events the notice needs and in what order; the callback only
    // adds the grid and the index.
    reader::raiseInOrder(notice, [grid, index](reader::Event type) { raise(grid, type, index); });
}

}  // namespace qtreader
