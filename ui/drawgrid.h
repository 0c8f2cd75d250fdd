// A grid of equal owner-drawn cells with a current cell, inside a sunken
// two-pixel edge. It paints its lines and background strips itself and asks
// its owner to fill each cell; it knows nothing of what the cells hold.
#pragma once

#include <QFlags>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QRect>

class QBrush;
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

    // The painter for drawCell handlers while a cell is drawn, in client
    // coordinates; null outside painting.
    QPainter* canvas() const { return canvas_; }

    // A cell's full rectangle, grid lines included, in client coordinates
    // (the client area lies inside the edge).
    static QRect cellRect(int col, int row);
    // The cell a client point belongs to; points beyond the cells, in the
    // strips or outside the grid, count as the nearest edge cell.
    static QPoint cellAt(QPoint clientPoint);
    QRect clientRect() const { return contentsRect(); }

    // Reports the initial current cell as selected, once, when the grid's
    // window is created.
    void createHandle();

signals:
    // Fill the cell on canvas(); drawing outside aRect has no effect.
    void drawCell(int aCol, int aRow, const QRect& aRect, DrawGrid::DrawState aState);
    // A cell is about to become current; clear CanSelect to refuse.
    void selectCell(int aCol, int aRow, bool& CanSelect);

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
    // Direct access to a 32-bit image's pixels, taken once per paint.
    struct Pixels {
        Pixels() = default;
        explicit Pixels(QImage& image)
            : first(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / int(sizeof(QRgb)))
        {
        }
        QRgb* at(QPoint p) const { return first + p.y() * stride + p.x(); }
        QRgb* first = nullptr;
        int stride = 0;
    };

    void paintCell(QPainter& canvas, const QBrush& windowBrush, int col, int row);
    static void copyCell(Pixels cell, QRgb* target, int targetStride);
    static void paintLines(Pixels row, int firstCol, int lastCol);
    void moveTo(QPoint cell, Repaint repaint);
    void updateCells(QPoint from, QPoint to);
    QPoint cellUnder(QPointF widgetPoint) const;

    QImage rowImage_;    // one row of cells on its way to the screen
    QImage cellImage_;   // the canvas of the cell being drawn
    QImage blankCell_;   // a cell in the window colour: what an undrawn cell shows
    QPoint current_{0, 0};
    QPainter* canvas_ = nullptr;
    bool handleCreated_ = false;
    bool dragging_ = false;
    bool leftPressedCell_ = false;
    QPoint pressedCell_;
    int wheelRemainder_ = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DrawGrid::DrawState)
