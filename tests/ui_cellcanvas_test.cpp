// The grid's canvas on its own: what a handler's fills leave in a cell, and
// when a cell counts as changed since it was last drawn.
#include <QTest>

#include <algorithm>
#include <vector>

#include "cellcanvas.h"

namespace {

constexpr QSize cellSize(10, 20);
constexpr QRgb window = 0xFFF0F0F0;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb blue = 0xFF0000FF;

// Draws cell (1, 0) of a 3 x 1 canvas with the given fills (rectangles in
// client coordinates, each in its colour); returns whether it changed.
struct Fill {
    QRect rect;
    QRgb colour;
};
bool draw(CellCanvas& canvas, const std::vector<Fill>& fills)
{
    canvas.beginCell(1, 0, window);
    for (const Fill& fill : fills) {
        canvas.setBrushColor(fill.colour);
        canvas.fillRect(fill.rect);
    }
    return canvas.endCell();
}

// Cell (1, 0)'s pixels, as the grid gathers them into a row.
std::vector<QRgb> pixels(const CellCanvas& canvas)
{
    std::vector<QRgb> row(3 * 10 * 20);
    canvas.writeRow(0, 1, 1, row.data(), 30);
    std::vector<QRgb> cell;
    for (int y = 0; y < 20; ++y)
        cell.insert(cell.end(), row.begin() + y * 30 + 10, row.begin() + y * 30 + 20);
    return cell;
}

int count(const std::vector<QRgb>& cell, QRgb colour) { return int(std::count(cell.begin(), cell.end(), colour)); }

const QRect whole(10, 0, 10, 20);

}  // namespace

class CellCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void aWholeFillChangesTheCellOnlyWhenItsColourDoes()
    {
        CellCanvas canvas(3, 1, cellSize);
        QVERIFY(draw(canvas, {{whole, red}}));  // first drawing: changed
        QVERIFY(!draw(canvas, {{whole, red}}));
        QVERIFY(!draw(canvas, {{whole.adjusted(-50, -50, 50, 50), red}}));  // larger, clipped: the same
        QVERIFY(draw(canvas, {{whole, blue}}));
        QCOMPARE(count(pixels(canvas), blue), 200);
    }

    void anUndrawnCellShowsTheBackground()
    {
        CellCanvas canvas(3, 1, cellSize);
        draw(canvas, {{whole, red}});
        QVERIFY(draw(canvas, {}));
        QCOMPARE(count(pixels(canvas), window), 200);
        QVERIFY(!draw(canvas, {{QRect(40, 0, 10, 20), red}}));  // beside the cell: nothing
    }

    void aPartFillIsKeptPixelForPixel()
    {
        CellCanvas canvas(3, 1, cellSize);
        const QRect quarter(10, 0, 5, 10);
        QVERIFY(draw(canvas, {{whole, blue}, {quarter, red}}));
        std::vector<QRgb> cell = pixels(canvas);
        QCOMPARE(count(cell, red), 50);
        QCOMPARE(cell[0], red);
        QCOMPARE(cell[5], blue);
        QCOMPARE(cell[10 * 10], blue);
        QVERIFY(!draw(canvas, {{whole, blue}, {quarter, red}}));
        QVERIFY(draw(canvas, {{whole, blue}, {quarter.translated(1, 0), red}}));
        // A part on the background, then a whole fill over everything.
        QVERIFY(draw(canvas, {{quarter, red}}));
        QCOMPARE(count(pixels(canvas), window), 150);
        QVERIFY(draw(canvas, {{quarter, red}, {whole, blue}}));
        QCOMPARE(count(pixels(canvas), blue), 200);
    }

    void aForgottenCellCountsAsChanged()
    {
        CellCanvas canvas(3, 1, cellSize);
        draw(canvas, {{whole, red}});
        canvas.forget(1, 0);
        QVERIFY(draw(canvas, {{whole, red}}));
        QVERIFY(!draw(canvas, {{whole, red}}));
    }

    void neighboursAreLeftAlone()
    {
        CellCanvas canvas(3, 1, cellSize);
        for (int col = 0; col < 3; ++col) {
            canvas.beginCell(col, 0, window);
            canvas.setBrushColor(col == 1 ? red : blue);
            canvas.fillRect(QRect(0, 0, 30, 20));  // covers all three, clipped to each
            canvas.endCell();
        }
        std::vector<QRgb> row(3 * 10 * 20);
        canvas.writeRow(0, 0, 2, row.data(), 30);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                QCOMPARE(row[std::size_t(y * 30 + x)], x / 10 == 1 ? red : blue);
    }
};

QTEST_MAIN(CellCanvasTest)
#include "ui_cellcanvas_test.moc"
