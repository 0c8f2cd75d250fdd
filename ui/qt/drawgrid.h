// A grid of equal owner-drawn cells with a current cell, inside a sunken
// two-pixel edge, as a Qt widget. The shared rules decide what the mouse,
// the wheel and the keys do (GridCursor) and keep the cells' picture
// (GridPicture); this widget turns Qt's mouse, wheel and focus events into
// calls on them (its keys come from the window), asks its owner (GridOwner)
// to fill each cell and puts on screen only the cells that changed. It
// knows nothing of what the cells hold. A screen reader reaches it through
// reader::GridAccess (qtgridaccessible.h serves it).
#pragma once

#include <QFrame>
#include <QImage>
#include <QRect>

#include "cellcanvas.h"
#include "gridcursor.h"
#include "gridgeometry.h"
#include "gridowner.h"
#include "gridpicture.h"
#include "readermodel.h"

class DrawGrid : public QFrame, public tavrin::reader::GridAccess, private tavrin::grid::GridCursor::Owner {
    Q_OBJECT

public:
    static constexpr int ColCount = tavrin::grid::ColCount;
    static constexpr int RowCount = tavrin::grid::RowCount;
    static constexpr int ColWidth = tavrin::grid::ColWidth;
    static constexpr int RowHeight = tavrin::grid::RowHeight;

    explicit DrawGrid(QWidget* parent = nullptr);

    int col() const { return cursor_.current().col; }
    int row() const { return cursor_.current().row; }

    // Where the owner's drawCell fills its cell, in client coordinates.
    tavrin::CellCanvas& canvas() { return picture_.canvas(); }

    // Who fills the cells and agrees to a new current cell; without one,
    // cells stay in the window's colour.
    void setOwner(tavrin::grid::GridOwner* owner) { owner_ = owner; }
    tavrin::grid::GridOwner* owner() const { return owner_; }

    // Repaints at once: every cell is drawn through the owner before this
    // returns, and the cells that came out different from what is on
    // screen are painted there (nothing, when none did). Like
    // QWidget::repaint(), it does nothing while the grid is hidden.
    void repaintNow();

    // A key the window's keyboard rule gives the grid (keys::keyAction).
    void key(tavrin::grid::Key key, bool ctrl, bool shift) { cursor_.key(key, ctrl, shift); }

    // A cell's full rectangle, grid lines included, in client coordinates
    // (the client area lies inside the edge).
    static QRect cellRect(int col, int row);
    QRect clientRect() const { return contentsRect(); }

    // reader::GridAccess
    tavrin::grid::Cell currentCell() const override { return cursor_.current(); }
    bool gridFocused() const override { return hasFocus(); }
    void focusGrid() override;
    void chooseCell(tavrin::grid::Cell cell) override;
    tavrin::Point clientOriginOnScreen() const override;

    // Reports the initial current cell as selected, once, when the grid's
    // window is created.
    void createHandle() { cursor_.createHandle(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // GridCursor::Owner
    void selectCell(tavrin::grid::Cell cell, bool& canSelect) override;
    void invalidateCells(const tavrin::Rect& cells) override;
    void currentCellMoved() override;

    tavrin::grid::GridPicture::Drawing drawing();
    tavrin::Point clientPoint(QPointF widgetPoint) const;
    void tellReadersFocusGained();

    tavrin::grid::GridPicture picture_;
    tavrin::grid::GridCursor cursor_{*this};
    tavrin::grid::GridOwner* owner_ = nullptr;
    QImage rowImage_;  // one row of cells on its way to the screen
};
