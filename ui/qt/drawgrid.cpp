#include "drawgrid.h"

#include "drawgridaccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QRgb lineColour = qRgb(192, 192, 192);  // silver
constexpr int wheelNotch = 120;                    // angle delta of one notch

int clampCol(int col) { return std::clamp(col, 0, DrawGrid::ColCount - 1); }
int clampRow(int row) { return std::clamp(row, 0, DrawGrid::RowCount - 1); }

// Floor division, so that points left of or above the cells clamp to 0.
int cellIndex(int coordinate, int size) { return coordinate < 0 ? -1 : coordinate / size; }

// All cells, in client coordinates; the strips lie right of and below them.
constexpr QRect allCells(0, 0, DrawGrid::ColCount * DrawGrid::ColWidth, DrawGrid::RowCount * DrawGrid::RowHeight);

}  // namespace

DrawGrid::DrawGrid(QWidget* parent)
    : QFrame(parent), canvas_(ColCount, RowCount, QSize(ColWidth, RowHeight))
{
    setup();
}

void DrawGrid::setup()
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(EdgeWidth);
    // Focus comes from the keyboard (Tab) and from left presses only.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    rowImage_ = QImage(allCells.width(), RowHeight, QImage::Format_RGB32);
    installDrawGridAccessibility();
}

QRect DrawGrid::cellRect(int col, int row) { return {col * ColWidth, row * RowHeight, ColWidth, RowHeight}; }

QPoint DrawGrid::cellAt(QPoint clientPoint)
{
    return {clampCol(cellIndex(clientPoint.x(), ColWidth)), clampRow(cellIndex(clientPoint.y(), RowHeight))};
}

QPoint DrawGrid::cellUnder(QPointF widgetPoint) const
{
    return cellAt(widgetPoint.toPoint() - contentsRect().topLeft());
}

QString DrawGrid::cellName(int col, int row)
{
    QString name;
    emit nameCell(col, row, name);
    return name;
}

void DrawGrid::createHandle()
{
    if (handleCreated_)
        return;
    handleCreated_ = true;
    bool canSelect = true;
    emit selectCell(current_.x(), current_.y(), canSelect);
}

// ---- painting

void DrawGrid::repaintNow()
{
    if (!isVisible() || !updatesEnabled())
        return;
    const QRegion changed = drawCells({0, 0}, {ColCount - 1, RowCount - 1}, nullptr);
    if (changed.isEmpty())
        return;
    // Qt paints the changed cells (and whatever else is due) right away.
    cellsDrawn_ = true;
    repaint(changed.translated(contentsRect().topLeft()));
    cellsDrawn_ = false;
}

void DrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    if (!client.contains(event->rect()))
        drawFrame(&painter);
    painter.translate(client.topLeft());
    const QRegion region = event->region().translated(-client.topLeft()) & QRect(QPoint(0, 0), client.size());
    if (region.isEmpty())
        return;
    paintStrips(painter, region);

    const QRect area = region.boundingRect() & allCells;
    if (area.isEmpty())
        return;
    if (!cellsDrawn_)
        drawCells(cellAt(area.topLeft()), cellAt(area.bottomRight()), &region);
    for (const QRect& part : region)
        paintCells(painter, part & allCells);
    // The canvas holds what is on screen; a picture made elsewhere (grab,
    // render) must not count as shown.
    QBackingStore* screen = backingStore();
    if (!screen || painter.paintEngine()->paintDevice() != screen->paintDevice())
        forgetCells(region);
}

void DrawGrid::paintStrips(QPainter& painter, const QRegion& region)
{
    const QColor window = palette().color(QPalette::Base);
    const QSize client = contentsRect().size();
    const int right = allCells.width();
    const int bottom = allCells.height();
    for (const QRect& strip : {QRect(right, 0, client.width() - right, client.height()),
                               QRect(0, bottom, right, client.height() - bottom)})
        if (region.intersects(strip))
            painter.fillRect(strip, window);
}

QRegion DrawGrid::drawCells(QPoint first, QPoint last, const QRegion* only)
{
    const QRgb background = palette().color(QPalette::Base).rgb();
    const bool scattered = only && only->rectCount() > 1;
    QRegion changed;
    for (int row = first.y(); row <= last.y(); ++row) {
        int runStart = -1;  // changed cells next to each other form one rectangle
        for (int col = first.x(); col <= last.x() + 1; ++col) {
            const bool wanted = col <= last.x() && (!scattered || only->intersects(cellRect(col, row)));
            const bool differs = wanted && drawOnCanvas(col, row, background);
            if (differs && runStart < 0)
                runStart = col;
            if (!differs && runStart >= 0) {
                changed += cellRect(runStart, row) | cellRect(col - 1, row);
                runStart = -1;
            }
        }
    }
    // Many small rectangles cost more to put on screen than their bounds.
    constexpr int manyRectangles = 32;
    if (changed.rectCount() > manyRectangles)
        return changed.boundingRect();
    return changed;
}

// Draws one cell through the owner's handler; true when it came out
// different from the last time.
bool DrawGrid::drawOnCanvas(int col, int row, QRgb background)
{
    DrawState state;
    if (QPoint(col, row) == current_) {
        state |= Selected;
        if (hasFocus())
            state |= Focused;
    }
    canvas_.beginCell(col, row, background);  // the handler sets its own brush
    emit drawCell(col, row, cellRect(col, row), state);
    return canvas_.endCell();
}

void DrawGrid::forgetCells(const QRegion& area)
{
    for (int row = 0; row < RowCount; ++row)
        for (int col = 0; col < ColCount; ++col)
            if (area.intersects(cellRect(col, row)))
                canvas_.forget(col, row);
}

// Gathers the rows of cells in the area from the canvas, with their lines,
// and puts each row on screen at once.
void DrawGrid::paintCells(QPainter& painter, const QRect& area)
{
    if (area.isEmpty())
        return;
    const QPoint first = cellAt(area.topLeft());
    const QPoint last = cellAt(area.bottomRight());
    const Pixels rowPixels(rowImage_);
    for (int row = first.y(); row <= last.y(); ++row) {
        canvas_.writeRow(row, first.x(), last.x(), rowPixels.first, rowPixels.stride);
        paintLines(rowPixels, first.x(), last.x());
        const QRect band = (cellRect(first.x(), row) | cellRect(last.x(), row)) & area;
        painter.drawImage(band, rowImage_, band.translated(0, -row * RowHeight));
    }
}

// The lines go over the cells of one row: each cell's right pixel column
// and bottom pixel row.
void DrawGrid::paintLines(Pixels row, int firstCol, int lastCol)
{
    const QRgb line = lineColour;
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
    bool canSelect = true;
    emit selectCell(cell.x(), cell.y(), canSelect);
    if (!canSelect || cell == current_)
        return;
    const QPoint previous = current_;
    current_ = cell;
    if (hasFocus())
        announceCurrentCell(*this);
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

void DrawGrid::focusInEvent(QFocusEvent*)
{
    updateCells(current_, current_);
    announceCurrentCell(*this);
}

void DrawGrid::focusOutEvent(QFocusEvent*) { updateCells(current_, current_); }
