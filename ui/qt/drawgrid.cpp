#include "drawgrid.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <utility>
#include <vector>

#include "qtgeometry.h"
#include "qtgridaccessible.h"

using tavrin::grid::Cell;
namespace grid = tavrin::grid;

namespace {

constexpr QRect allCells = toQRect(grid::allCells);

// The grid's picture through a painter clipped to the region being
// painted (none for a repaint at once, which only asks Qt to paint).
class PainterScreen final : public grid::GridPicture::Screen {
public:
    PainterScreen(QPainter* painter, QRegion region, QImage& rowImage, QWidget& grid)
        : painter_(painter), region_(std::move(region)), rowImage_(rowImage), grid_(grid)
    {
    }

    void fill(const tavrin::Rect& part) override
    {
        painter_->fillRect(toQRect(part), grid_.palette().color(QPalette::Base));
    }
    bool inRegion(const tavrin::Rect& cell) override { return region_.intersects(toQRect(cell)); }
    grid::GridPicture::RowBuffer rowBuffer() override
    {
        return {reinterpret_cast<grid::GridPicture::Pixel*>(rowImage_.bits()),
                int(rowImage_.bytesPerLine() / sizeof(grid::GridPicture::Pixel))};
    }
    void blitRow(const tavrin::Rect& band, int row) override
    {
        const QRect target = toQRect(band);
        painter_->drawImage(target, rowImage_, target.translated(0, -row * grid::RowHeight));
    }
    // Qt paints the rectangles (and whatever else is due) right away.
    void updateNow(const std::vector<tavrin::Rect>& rects) override
    {
        QRegion changed;
        for (const tavrin::Rect& rect : rects)
            changed += toQRect(rect);
        grid_.repaint(changed.translated(grid_.contentsRect().topLeft()));
    }

private:
    QPainter* painter_;
    QRegion region_;
    QImage& rowImage_;
    QWidget& grid_;
};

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

tavrin::Point DrawGrid::clientPoint(QPointF widgetPoint) const
{
    return toPoint(widgetPoint.toPoint() - contentsRect().topLeft());
}

// ---- what a screen reader reaches

void DrawGrid::focusGrid() { setFocus(Qt::OtherFocusReason); }

// As a left click on the cell, but the focus stays where it is.
void DrawGrid::chooseCell(Cell cell) { cursor_.click(cell); }

tavrin::Point DrawGrid::clientOriginOnScreen() const { return toPoint(mapToGlobal(contentsRect().topLeft())); }

// ---- painting

grid::GridPicture::Drawing DrawGrid::drawing()
{
    return {owner_, cursor_.current(), hasFocus(), palette().color(QPalette::Base).rgb() & 0xFFFFFF};
}

void DrawGrid::repaintNow()
{
    if (!isVisible() || !updatesEnabled())
        return;
    PainterScreen screen(nullptr, QRegion(), rowImage_, *this);
    picture_.repaintNow(screen, drawing());
}

void DrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    if (!client.contains(event->rect()))
        drawFrame(&painter);
    painter.translate(client.topLeft());
    const QRegion region = event->region().translated(-client.topLeft()) & QRect(QPoint(0, 0), client.size());
    // A picture made elsewhere (grab, render) does not go to the screen.
    QBackingStore* screen = backingStore();
    const bool onScreen = screen && painter.paintEngine()->paintDevice() == screen->paintDevice();
    std::vector<tavrin::Rect> parts;
    for (const QRect& part : region)
        parts.push_back(toRect(part));
    PainterScreen target(&painter, region, rowImage_, *this);
    picture_.paint(target, drawing(), parts, parts.size() > 1, onScreen);
}

// ---- choosing the current cell

void DrawGrid::selectCell(Cell cell, bool& canSelect)
{
    if (owner_)
        owner_->selectCell(cell.col, cell.row, canSelect);
}

void DrawGrid::invalidateCells(const tavrin::Rect& cells)
{
    update(toQRect(cells).translated(contentsRect().topLeft()));
}

void DrawGrid::currentCellMoved()
{
    qtreader::tellReaders(this, tavrin::reader::noticeOfMove(hasFocus()), tavrin::reader::indexOf(cursor_.current()));
}

void DrawGrid::tellReadersFocusGained()
{
    if (hasFocus())
        qtreader::tellReaders(this, tavrin::reader::noticeOfFocusGained(), tavrin::reader::indexOf(cursor_.current()));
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

void DrawGrid::focusInEvent(QFocusEvent*)
{
    cursor_.focusChanged();
    // Qt tells readers of the grid itself after this handler; the current
    // cell comes after that, or a reader takes the grid's news as the later
    // and drops the cell's.
    QMetaObject::invokeMethod(this, &DrawGrid::tellReadersFocusGained, Qt::QueuedConnection);
}

void DrawGrid::focusOutEvent(QFocusEvent*) { cursor_.focusChanged(); }
