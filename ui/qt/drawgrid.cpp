#include "drawgrid.h"

#include <QAccessible>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <optional>

#include "qtgeometry.h"

using tavrin::grid::Cell;
namespace grid = tavrin::grid;

namespace {

constexpr QRect allCells = toQRect(grid::allCells);

std::optional<grid::Key> gridKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return grid::Key::Left;
    case Qt::Key_Right: return grid::Key::Right;
    case Qt::Key_Up: return grid::Key::Up;
    case Qt::Key_Down: return grid::Key::Down;
    case Qt::Key_PageUp: return grid::Key::PageUp;
    case Qt::Key_PageDown: return grid::Key::PageDown;
    case Qt::Key_Home: return grid::Key::Home;
    case Qt::Key_End: return grid::Key::End;
    default: return std::nullopt;
    }
}

}  // namespace

DrawGrid::DrawGrid(QWidget* parent)
    : QFrame(parent), rowImage_(allCells.width(), RowHeight, QImage::Format_RGB32)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(grid::EdgeWidth);
    // Focus comes from the keyboard (Tab) and from left presses only.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect DrawGrid::cellRect(int col, int row) { return toQRect(grid::cellRect({col, row})); }

QPoint DrawGrid::cellAt(QPoint clientPoint)
{
    const Cell cell = grid::cellAt(toPoint(clientPoint));
    return {cell.col, cell.row};
}

tavrin::Point DrawGrid::clientPoint(QPointF widgetPoint) const
{
    return toPoint(widgetPoint.toPoint() - contentsRect().topLeft());
}

QString DrawGrid::cellName(int col, int row)
{
    QString name;
    emit nameCell(col, row, name);
    return name;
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
        drawCells(grid::firstCellOf(toRect(area)), grid::lastCellOf(toRect(area)), &region);
    for (const QRect& part : region)
        paintCells(painter, part & allCells);
    // The picture holds what is on screen; a picture made elsewhere (grab,
    // render) must not count as shown.
    QBackingStore* screen = backingStore();
    if (!screen || painter.paintEngine()->paintDevice() != screen->paintDevice())
        for (const QRect& part : region)
            picture_.forget(toRect(part));
}

void DrawGrid::paintStrips(QPainter& painter, const QRegion& region)
{
    const QColor window = palette().color(QPalette::Base);
    for (const tavrin::Rect& strip : {grid::rightStrip, grid::bottomStrip})
        if (region.intersects(toQRect(strip)))
            painter.fillRect(toQRect(strip), window);
}

QRegion DrawGrid::drawCells(Cell first, Cell last, const QRegion* only)
{
    const std::uint32_t background = palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    const bool scattered = only && only->rectCount() > 1;
    const auto wanted = [&](Cell cell) { return !scattered || only->intersects(cellRect(cell.col, cell.row)); };
    const auto draw = [this](Cell cell, const tavrin::Rect& rect) { drawOneCell(cell, rect); };
    drawCellHeard_ = isSignalConnected(QMetaMethod::fromSignal(&DrawGrid::drawCell));
    QRegion changed;
    for (const tavrin::Rect& rect : picture_.drawCells(first, last, background, wanted, draw))
        changed += toQRect(rect);
    return changed;
}

void DrawGrid::drawOneCell(Cell cell, const tavrin::Rect& rect)
{
    DrawState state;
    if (cell == cursor_.current()) {
        state |= Selected;
        if (hasFocus())
            state |= Focused;
    }
    const QRect aRect = toQRect(rect);
    if (onDrawCell_)
        onDrawCell_(cell.col, cell.row, aRect, state);
    if (drawCellHeard_)
        emit drawCell(cell.col, cell.row, aRect, state);
}

// Gathers the rows of cells in the area from the picture, with their lines,
// and puts each row on screen at once.
void DrawGrid::paintCells(QPainter& painter, const QRect& area)
{
    if (area.isEmpty())
        return;
    const Cell first = grid::firstCellOf(toRect(area));
    const Cell last = grid::lastCellOf(toRect(area));
    auto* const pixels = reinterpret_cast<tavrin::CellCanvas::Pixel*>(rowImage_.bits());
    const int stride = int(rowImage_.bytesPerLine() / sizeof(tavrin::CellCanvas::Pixel));
    for (int row = first.row; row <= last.row; ++row) {
        picture_.writeRow(row, first.col, last.col, pixels, stride);
        const QRect band = toQRect(grid::bandRect({first.col, row}, {last.col, row})) & area;
        painter.drawImage(band, rowImage_, band.translated(0, -row * RowHeight));
    }
}

// ---- choosing the current cell

void DrawGrid::CursorOwner::selectCell(Cell cell, bool& canSelect)
{
    emit grid_.selectCell(cell.col, cell.row, canSelect);
}

void DrawGrid::CursorOwner::invalidateCells(const tavrin::Rect& cells)
{
    grid_.update(toQRect(cells).translated(grid_.contentsRect().topLeft()));
}

void DrawGrid::CursorOwner::currentCellMoved()
{
    if (grid_.hasFocus())
        grid_.announceCurrentCell();
}

// Raised as Qt's own item views do; whatever is installed as the grid's
// accessible face turns the child index into its cell.
void DrawGrid::announceCurrentCell()
{
    if (!QAccessible::isActive())
        return;  // costs nothing while no screen reader listens
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(accessibleIndex(col(), row()));
    QAccessible::updateAccessibility(&event);
}

void DrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    cursor_.press(clientPoint(event->position()));
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event) { cursor_.move(clientPoint(event->position())); }

void DrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        cursor_.release(clientPoint(event->position()));
}

void DrawGrid::wheelEvent(QWheelEvent* event)
{
    event->accept();
    cursor_.wheel(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier,
                  event->modifiers() & Qt::ShiftModifier);
}

void DrawGrid::keyPressEvent(QKeyEvent* event)
{
    const std::optional<grid::Key> key = gridKey(event->key());
    if (!key) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    cursor_.key(*key, event->modifiers() & Qt::ControlModifier, event->modifiers() & Qt::ShiftModifier);
}

void DrawGrid::focusInEvent(QFocusEvent*)
{
    cursor_.focusChanged();
    announceCurrentCell();
}

void DrawGrid::focusOutEvent(QFocusEvent*) { cursor_.focusChanged(); }
