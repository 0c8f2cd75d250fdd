// A grid of equal owner-drawn cells with a current cell, inside a sunken
// two-pixel edge. It paints its lines and background strips itself and asks
// its owner to fill each cell; it knows nothing of what the cells hold.
// Painting goes through a CellCanvas, which keeps the cells' picture, so
// that a repaint puts on screen only the cells that changed.
#pragma once

#include <QFlags>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include "cellcanvas.h"

class QPainter;

class DrawGrid : public QFrame {
    Q_OBJECT

public:
    enum DrawStateFlag { Selected = 0x1, Focused = 0x2 };
    Q_DECLARE_FLAGS(DrawState, DrawStateFlag)

    static constexpr int ColCount = 80;
    static constexpr int RowCount = 24;
    static constexpr int ColWidth = 10;
    static constexpr int RowHeight = 20;
    static constexpr int EdgeWidth = 2;
    static constexpr int PageRows = RowCount - 1;

    explicit DrawGrid(QWidget* parent = nullptr);

    int col() const { return current_.x(); }
    int row() const { return current_.y(); }

    // Where drawCell handlers fill their cell, in client coordinates.
    CellCanvas& canvas() { return canvas_; }

    // Repaints at once: every cell is drawn through drawCell before this
    // returns, and the cells that came out different from what is on
    // screen are painted there (nothing, when none did). Like
    // QWidget::repaint(), it does nothing while the grid is hidden.
    void repaintNow();

    // A cell's full rectangle, grid lines included, in client coordinates
    // (the client area lies inside the edge).
    static QRect cellRect(int col, int row);
    // The cell a client point belongs to; points beyond the cells, in the
    // strips or outside the grid, count as the nearest edge cell.
    static QPoint cellAt(QPoint clientPoint);
    QRect clientRect() const { return contentsRect(); }

    // What a cell shows, in words, as its owner names it (for assistive
    // technology).
    QString cellName(int col, int row);

    // Reports the initial current cell as selected, once, when the grid's
    // window is created.
    void createHandle();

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
    enum class Repaint { TwoCells, Band };

    void setup();
    // Direct access to a 32-bit image's pixels.
    struct Pixels {
        explicit Pixels(QImage& image)
            : first(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / int(sizeof(QRgb)))
        {
        }
        QRgb* at(QPoint p) const { return first + p.y() * stride + p.x(); }
        QRgb* first;
        int stride;
    };

    // Runs drawCell for the cells from first to last (only those that
    // `only` touches, when given); returns the changed cells' rectangles.
    QRegion drawCells(QPoint first, QPoint last, const QRegion* only);
    bool drawOnCanvas(int col, int row, QRgb background);
    void forgetCells(const QRegion& area);
    void paintStrips(QPainter& painter, const QRegion& region);
    void paintCells(QPainter& painter, const QRect& area);
    static void paintLines(Pixels row, int firstCol, int lastCol);
    void moveTo(QPoint cell, Repaint repaint);
    void updateCells(QPoint from, QPoint to);
    QPoint cellUnder(QPointF widgetPoint) const;

    CellCanvas canvas_;
    QImage rowImage_;  // one row of cells on its way to the screen
    QPoint current_{0, 0};
    bool cellsDrawn_ = false;  // repaintNow has just drawn every cell
    bool handleCreated_ = false;
    bool dragging_ = false;
    bool leftPressedCell_ = false;
    QPoint pressedCell_;
    int wheelRemainder_ = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DrawGrid::DrawState)
