/*
 * Draws a fixed grid of cells inside a frame and keeps one of them current. Mouse, wheel and key
 * handlers work out a target cell and hand it to moveTo, which lets selectCell's receivers refuse
 * it, then stores it in current_ and marks cells for repaint. Painting comes later: paintEvent has
 * drawCell's receivers draw each cell that needs it on a small image, gathers a row of them and
 * puts that row on screen. canvas_ points to the painter for those cells only while the rows are
 * being drawn.
 */
#include "drawgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <cstdlib>

namespace {

constexpr QRgb lineColour = qRgb(192, 192, 192);  // silver
constexpr int wheelNotch = 120;                    // angle delta of one notch

int clampCol(int col) { return std::clamp(col, 0, DrawGrid::ColCount - 1); }
int clampRow(int row) { return std::clamp(row, 0, DrawGrid::RowCount - 1); }

// Floor division, so that points left of or above the cells clamp to 0.
int cellIndex(int coordinate, int size) { return coordinate < 0 ? -1 : coordinate / size; }

}  // namespace

DrawGrid::DrawGrid(QWidget* parent) : QFrame(parent) { setup(); }

void DrawGrid::setup()
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(EdgeWidth);
    // Focus comes from the keyboard (Tab) and from left presses only.
    setFocusPolicy(Qt::TabFocus);
    // Qt no longer clears the background, so paintEvent must cover each exposed pixel itself:
    // frame, strips and cells.
    setAttribute(Qt::WA_OpaquePaintEvent);
    rowImage_ = QImage(ColCount * ColWidth, RowHeight, QImage::Format_RGB32);
    cellImage_ = QImage(ColWidth, RowHeight, QImage::Format_RGB32);
    blankCell_ = QImage(ColWidth, RowHeight, QImage::Format_RGB32);
}

QRect DrawGrid::cellRect(int col, int row) { return {col * ColWidth, row * RowHeight, ColWidth, RowHeight}; }

// Points outside the cells give the nearest edge cell, so the result is a valid cell even when a
// drag leaves the widget.
QPoint DrawGrid::cellAt(QPoint clientPoint)
{
    return {clampCol(cellIndex(clientPoint.x(), ColWidth)), clampRow(cellIndex(clientPoint.y(), RowHeight))};
}

QPoint DrawGrid::cellUnder(QPointF widgetPoint) const
{
    return cellAt(widgetPoint.toPoint() - contentsRect().topLeft());
}

void DrawGrid::createHandle()
{
    if (handleCreated_)
        return;
    // Set before the signal, so a receiver that calls back in here does not announce the cell
    // twice. The answer in canSelect is not used: the starting cell stays current.
    handleCreated_ = true;
    bool canSelect = true;
    emit selectCell(current_.x(), current_.y(), canSelect);
}

// ---- painting

void DrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);

    const QRect client = contentsRect();
    painter.translate(client.topLeft());
    const QRect cells(0, 0, ColCount * ColWidth, RowCount * RowHeight);
    // From here on coordinates are relative to the area inside the frame; if only the frame was
    // exposed, this is empty.
    const QRect dirty = event->rect().translated(-client.topLeft()) & QRect(QPoint(0, 0), client.size());
    if (dirty.isEmpty())
        return;

    // The strips right of and below the cells.
    const QColor window = palette().color(QPalette::Base);
    painter.fillRect(QRect(cells.width(), 0, client.width() - cells.width(), client.height()), window);
    painter.fillRect(QRect(0, cells.height(), cells.width(), client.height() - cells.height()), window);

    const QRect area = dirty & cells;
    if (area.isEmpty())
        return;
    const QPoint first = cellAt(area.topLeft());
    const QPoint last = cellAt(area.bottomRight());
    const QRegion region = event->region().translated(-client.topLeft());
    // A single rectangle touches every cell between first and last, so the test per cell is needed
    // only for a region of several parts. Skipped cells leave old pixels in rowImage_, but Qt
    // clips the painter to the update region, which keeps them off the screen.
    const bool scattered = region.rectCount() > 1;

    // Each cell is drawn on a canvas of exactly its own size, which clips
    // the handler's drawing to the cell without a clip region per cell; a
    // row of cells is gathered, gets its lines and goes on screen at once.
    blankCell_.fill(window);
    const Pixels blank(blankCell_);
    const Pixels cell(cellImage_);
    const Pixels rowPixels(rowImage_);
    QPainter canvas(&cellImage_);
    canvas_ = &canvas;
    const QBrush windowBrush(window);
    for (int row = first.y(); row <= last.y(); ++row) {
        for (int col = first.x(); col <= last.x(); ++col) {
            if (scattered && !region.intersects(cellRect(col, row)))
                continue;
            // Wipes what the previous cell left where the handler does not draw. One copy is
            // enough because 32-bit pixels leave no padding between the image's rows.
            std::memcpy(cell.first, blank.first, sizeof(QRgb) * ColWidth * RowHeight);
            paintCell(canvas, windowBrush, col, row);
            copyCell(cell, rowPixels.at({col * ColWidth, 0}), rowPixels.stride);
        }
        paintLines(rowPixels, first.x(), last.x());
        const QRect band = cellRect(first.x(), row) | cellRect(last.x(), row);
        painter.drawImage(band, rowImage_, band.translated(0, -row * RowHeight));
    }
    // The painter is local and ends with this call, so the pointer must not outlive it.
    canvas_ = nullptr;
}

void DrawGrid::paintCell(QPainter& canvas, const QBrush& windowBrush, int col, int row)
{
    const QRect rect = cellRect(col, row);
    // Replaces the previous cell's offset instead of adding to it. The handler draws in grid
    // coordinates, and the top left of rect lands on pixel (0, 0) of the cell image. A pen set by
    // the handler carries over to the next cell; the brush does not.
    canvas.setTransform(QTransform::fromTranslate(-rect.x(), -rect.y()));
    canvas.setBrush(windowBrush);  // the handler sets its own
    DrawState state;
    if (QPoint(col, row) == current_) {
        state |= Selected;
        if (hasFocus())
            state |= Focused;
    }
    emit drawCell(col, row, rect, state);
}

// Strides count pixels, not bytes, since they are added to QRgb pointers.
void DrawGrid::copyCell(Pixels cell, QRgb* target, int targetStride)
{
    const QRgb* source = cell.first;
    for (int y = 0; y < RowHeight; ++y, source += cell.stride, target += targetStride)
        std::memcpy(target, source, ColWidth * sizeof(QRgb));
}

// The lines go over the cells of one row: each cell's right pixel column
// and bottom pixel row.
void DrawGrid::paintLines(Pixels row, int firstCol, int lastCol)
{
    const QRgb line = lineColour;
    // Stops one pixel row short, as the fill below covers the whole bottom row, corners included.
    for (int y = 0; y < RowHeight - 1; ++y) {
        QRgb* pixels = row.at({0, y});
        for (int col = firstCol; col <= lastCol; ++col)
            pixels[col * ColWidth + ColWidth - 1] = line;
    }
    QRgb* bottom = row.at({0, RowHeight - 1});
    std::fill(bottom + firstCol * ColWidth, bottom + (lastCol + 1) * ColWidth, line);
}

// ---- choosing the current cell

void DrawGrid::moveTo(QPoint cell, Repaint repaint)
{
    // Receivers answer through the reference, so they must be connected directly. They are asked
    // even when the cell is already current, and while current_ still holds the old one.
    bool canSelect = true;
    emit selectCell(cell.x(), cell.y(), canSelect);
    if (!canSelect || cell == current_)
        return;
    const QPoint previous = current_;
    current_ = cell;
    // Band repaints the whole rectangle spanned by both cells: from (2, 5) to (6, 7) that is 5 by
    // 3, or 15 cells, against 2 otherwise.
    if (repaint == Repaint::Band) {
        updateCells(previous, cell);
    } else {
        updateCells(previous, previous);
        updateCells(cell, cell);
    }
}

void DrawGrid::updateCells(QPoint from, QPoint to)
{
    const QRect band = cellRect(from.x(), from.y()) | cellRect(to.x(), to.y());
    update(band.translated(contentsRect().topLeft()));
}

void DrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    dragging_ = true;
    leftPressedCell_ = false;
    pressedCell_ = cellUnder(event->position());
    moveTo(pressedCell_, Repaint::TwoCells);
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint cell = cellUnder(event->position());
    // Stays set for the rest of the drag, even if the pointer returns to the pressed cell; the
    // release then moves once more.
    if (cell != pressedCell_)
        leftPressedCell_ = true;
    moveTo(cell, Repaint::Band);
}

void DrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    if (leftPressedCell_)
        moveTo(cellUnder(event->position()), Repaint::Band);
}

void DrawGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    wheelRemainder_ += event->angleDelta().y();
    const bool columns = event->modifiers() & Qt::ControlModifier;
    const Repaint repaint = event->modifiers() & Qt::ShiftModifier ? Repaint::Band : Repaint::TwoCells;
    // Turned towards the user (negative delta) moves down, or right.
    while (std::abs(wheelRemainder_) >= wheelNotch) {
        const int step = wheelRemainder_ < 0 ? 1 : -1;
        // Takes one notch off towards zero and keeps the rest for later events: a delta of -150
        // moves one cell and leaves -30. A notch is used up even if the move is refused or stops
        // at the edge.
        wheelRemainder_ += step * wheelNotch;
        const QPoint target = columns ? QPoint(clampCol(current_.x() + step), current_.y())
                                      : QPoint(current_.x(), clampRow(current_.y() + step));
        moveTo(target, repaint);
    }
}

void DrawGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int col = current_.x();
    int row = current_.y();
    switch (event->key()) {
    case Qt::Key_Left: col = clampCol(col - 1); break;
    case Qt::Key_Right: col = clampCol(col + 1); break;
    case Qt::Key_Up: row = clampRow(row - 1); break;
    case Qt::Key_Down: row = clampRow(row + 1); break;
    case Qt::Key_PageUp: row = clampRow(row - PageRows); break;
    case Qt::Key_PageDown: row = clampRow(row + PageRows); break;
    // With Ctrl, Home and End change only the row; without it, only the column.
    case Qt::Key_Home:
        (ctrl ? row : col) = 0;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = RowCount - 1;
        else
            col = ColCount - 1;
        break;
    default: QFrame::keyPressEvent(event); return;
    }
    event->accept();
    moveTo({col, row}, event->modifiers() & Qt::ShiftModifier ? Repaint::Band : Repaint::TwoCells);
}

// Only the current cell is ever drawn as Focused, so it alone needs repainting when the focus
// changes.
void DrawGrid::focusInEvent(QFocusEvent*) { updateCells(current_, current_); }

void DrawGrid::focusOutEvent(QFocusEvent*) { updateCells(current_, current_); }
