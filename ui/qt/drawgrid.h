// A grid of equal owner-drawn cells with a current cell, inside a sunken
// two-pixel edge, as a Qt widget. The shared rules decide what the mouse,
// the wheel and the keys do (GridCursor) and keep the cells' picture
// (GridPicture); this widget turns Qt's events into calls on them, asks its
// owner to fill each cell and puts on screen only the cells that changed.
// It knows nothing of what the cells hold.
#pragma once

#include <functional>

#include <QFlags>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "cellcanvas.h"
#include "gridcursor.h"
#include "gridgeometry.h"
#include "gridpicture.h"

class QPainter;

class DrawGrid : public QFrame {
    Q_OBJECT

public:
    enum DrawStateFlag { Selected = 0x1, Focused = 0x2 };
    Q_DECLARE_FLAGS(DrawState, DrawStateFlag)

    static constexpr int ColCount = tavrin::grid::ColCount;
    static constexpr int RowCount = tavrin::grid::RowCount;
    static constexpr int ColWidth = tavrin::grid::ColWidth;
    static constexpr int RowHeight = tavrin::grid::RowHeight;

    explicit DrawGrid(QWidget* parent = nullptr);

    int col() const { return cursor_.current().col; }
    int row() const { return cursor_.current().row; }

    // Where drawCell handlers fill their cell, in client coordinates.
    tavrin::CellCanvas& canvas() { return picture_.canvas(); }

    // The owner's cell handler (OnDrawCell), called directly for every cell
    // drawn, before the drawCell signal reaches any other listener: a
    // signal per cell would cost more than the drawing itself.
    using DrawCellHandler = std::function<void(int aCol, int aRow, const QRect& aRect, DrawState aState)>;
    void setOnDrawCell(DrawCellHandler handler) { onDrawCell_ = std::move(handler); }

    // Repaints at once: every cell is drawn through drawCell before this
    // returns, and the cells that came out different from what is on
    // screen are painted there (nothing, when none did). Like
    // QWidget::repaint(), it does nothing while the grid is hidden.
    void repaintNow();

    // A cell's full rectangle, grid lines included, in client coordinates
    // (the client area lies inside the edge).
    static QRect cellRect(int col, int row);
    // The cell a client point belongs to, as (column, row); points beyond
    // the cells count as the nearest edge cell.
    static QPoint cellAt(QPoint clientPoint);
    QRect clientRect() const { return contentsRect(); }

    // Where a cell comes among assistive technology's children of the grid:
    // row after row.
    static int accessibleIndex(int col, int row) { return row * ColCount + col; }

    // What a cell shows, in words, as its owner names it (for assistive
    // technology).
    QString cellName(int col, int row);

    // Reports the initial current cell as selected, once, when the grid's
    // window is created.
    void createHandle() { cursor_.createHandle(); }

signals:
    // Fill the cell on canvas(); drawing outside aRect has no effect.
    void drawCell(int aCol, int aRow, const QRect& aRect, DrawGrid::DrawState aState);
    // A cell is about to become current; clear CanSelect to refuse.
    void selectCell(int aCol, int aRow, bool& CanSelect);
    // Name the cell in words, for assistive technology.
    void nameCell(int aCol, int aRow, QString& aName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Carries out what the cursor asks of the grid; a class of its own, as
    // its selectCell would stand beside the signal of that name.
    class CursorOwner final : public tavrin::grid::GridCursor::Owner {
    public:
        explicit CursorOwner(DrawGrid& grid) : grid_(grid) {}
        void selectCell(tavrin::grid::Cell cell, bool& canSelect) override;
        void invalidateCells(const tavrin::Rect& cells) override;
        void currentCellMoved() override;

    private:
        DrawGrid& grid_;
    };

    // Runs drawCell for the cells from first to last (only those that
    // `only` touches, when given); returns the changed cells' rectangles.
    QRegion drawCells(tavrin::grid::Cell first, tavrin::grid::Cell last, const QRegion* only);
    void drawOneCell(tavrin::grid::Cell cell, const tavrin::Rect& rect);
    void paintStrips(QPainter& painter, const QRegion& region);
    void paintCells(QPainter& painter, const QRect& area);
    tavrin::Point clientPoint(QPointF widgetPoint) const;
    void announceCurrentCell();

    tavrin::grid::GridPicture picture_;
    CursorOwner cursorOwner_{*this};
    tavrin::grid::GridCursor cursor_{cursorOwner_};
    QImage rowImage_;  // one row of cells on its way to the screen
    bool cellsDrawn_ = false;  // repaintNow has just drawn every cell
    DrawCellHandler onDrawCell_;
    bool drawCellHeard_ = false;  // the drawCell signal has listeners
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DrawGrid::DrawState)
