// The window as a person sees it: layout, frame, and the field's pixels.
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "panelbutton.h"
#include "qtgeometry.h"
#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

// Checks a live TfrmMain and its grid by rendering them to images and comparing pixels, and by
// reading widget properties. The field tests share the global array A, which counts columns and
// rows from 1, while the grid and the images count from 0; so cell (col, row) shows A[col + 1][row
// + 1]. Those that set their own field make the window first, then write A, then take the image,
// because the picture shows A as it is at that moment. One test drives a bare DrawGrid through an
// owner of its own, to see what happens when a handler paints too much, too little or nothing.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto window = std::make_unique<TfrmMain>();
        // Stopped before a test writes to A, so that no timer step changes the field between the
        // writing and the image.
        window->btnStoppClick();  // a still picture
        return window;
    }
    // The colour of the cell's 9 x 19 fill; fails the test if the fill is not
    // one colour.
    static QRgb cellFill(const QImage& image, int col, int row)
    {
        const QRect cell = DrawGrid::cellRect(col, row);
        // The top-left pixel sets the colour that the other pixels must match.
        const QRgb fill = rgbAt(image, cell.left(), cell.top());
        // QRect's right() and bottom() are the last pixels inside the rectangle, and here they
        // hold the grid lines, so both loops stop before them. Cell (0, 0) spans x 0 to 9 and y 0
        // to 19; the fill is x 0 to 8 and y 0 to 18. The value for a mixed fill has its top byte
        // set, which the expected colours here do not, so a comparison for equality cannot succeed
        // by accident.
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.right(); ++x)
                if (rgbAt(image, x, y) != fill)
                    return 0xFFFFFFFF;
        return fill;
    }
    static bool cellLinesSilver(const QImage& image, int col, int row)
    {
        const QRect cell = DrawGrid::cellRect(col, row);
        // Both loops include their end, so the corner pixel where the two lines meet is covered
        // too.
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (rgbAt(image, x, cell.bottom()) != expected::silver)
                return false;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (rgbAt(image, cell.right(), y) != expected::silver)
                return false;
        return true;
    }

private slots:
    void startsBlackWithTheTopLeftCellRed()
    {
        auto window = makeWindow();
        // QCOMPARE wants the same type on both sides, hence the cast to S.
        QCOMPARE(A[1][1], S(7));
        const QImage image = clientImage(*window->Spielfeld);
        // 80 columns of 10 pixels and 24 rows of 20 make 800 x 480; the 5 and 4 pixels left over
        // are the strips that stripsShowTheWindowColour looks at.
        QCOMPARE(image.size(), QSize(805, 484));
        for (int row = 0; row < DrawGrid::RowCount; ++row)
            for (int col = 0; col < DrawGrid::ColCount; ++col) {
                QCOMPARE(cellFill(image, col, row), col == 0 && row == 0 ? expected::stateColour[7] : 0u);
                // The message names the cell, since a bare failure inside the double loop would
                // not tell which one it was.
                QVERIFY2(cellLinesSilver(image, col, row), qPrintable(QString("cell %1,%2").arg(col).arg(row)));
            }
        // Written as plain numbers, so that an error in cellRect, on which both helpers rely,
        // cannot hide itself.
        QCOMPARE(rgbAt(image, 9, 0), expected::silver);
        QCOMPARE(rgbAt(image, 0, 19), expected::silver);
        QCOMPARE(rgbAt(image, 8, 18), expected::stateColour[7]);
        QCOMPARE(rgbAt(image, 0, 0), expected::stateColour[7]);
    }

    // Qt Test pairs this with the test of the same name without _data and runs that once for each
    // row. The corner cells are there because they lack a neighbour on some side.
    void aCellFills9By19PixelsWithItsLinesRightAndBelow_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last column, first row") << 79 << 0;
        QTest::newRow("first column, last row") << 0 << 23;
        QTest::newRow("last") << 79 << 23;
        QTest::newRow("inner") << 37 << 11;
    }
    void aCellFills9By19PixelsWithItsLinesRightAndBelow()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        auto window = makeWindow();
        // Cleared after the window is made, so that the start field's red cell is gone and the
        // neighbours must be black.
        Leeren(A);
        A[col + 1][row + 1] = 12;
        const QImage image = clientImage(*window->Spielfeld);
        const QRgb aqua = expected::stateColour[12];
        // The fill covers x = 10 col .. 10 col + 8 and y = 20 row .. 20 row + 18.
        QCOMPARE(rgbAt(image, 10 * col, 20 * row), aqua);
        // For the inner cell, 37 and 11, the fill ends at (378, 238); the silver lines are at x =
        // 379 and y = 239.
        QCOMPARE(rgbAt(image, 10 * col + 8, 20 * row + 18), aqua);
        QCOMPARE(rgbAt(image, 10 * col + 9, 20 * row + 18), expected::silver);
        QCOMPARE(rgbAt(image, 10 * col + 8, 20 * row + 19), expected::silver);
        // Two pixels back is the last fill pixel of the neighbour, as one back is its line: for
        // column 37 that is x = 368. The first column has no such neighbour, and x would be -2.
        if (col > 0)
            QCOMPARE(rgbAt(image, 10 * col - 2, 20 * row + 5), 0u);
        if (row > 0)
            QCOMPARE(rgbAt(image, 10 * col + 5, 20 * row - 2), 0u);
    }

    void everyStateShowsItsOwnColourAndNoGrey()
    {
        auto window = makeWindow();
        // 7 has no factor in common with 16, so 16 columns side by side run through the 16 states
        // once each. Neighbours differ too: by 7 to the right and by 3 downwards, modulo 16.
        for (int x = 1; x <= FeldBreite; ++x)
            for (int y = 1; y <= FeldHoehe; ++y)
                A[x][y] = S((x * 7 + y * 3) % 16);
        const QImage image = clientImage(*window->Spielfeld);
        bool seen[16] = {};
        for (int row = 0; row < DrawGrid::RowCount; ++row)
            for (int col = 0; col < DrawGrid::ColCount; ++col) {
                const S state = A[col + 1][row + 1];
                QCOMPARE(cellFill(image, col, row), expected::stateColour[state]);
                seen[state] = true;
            }
        // Guards the test itself: were the pattern changed so that a state no longer occurs, its
        // colour would go unchecked.
        for (bool s : seen)
            QVERIFY(s);
        const QRgb grey[] = {expected::rgb(128, 128, 128), expected::silver, expected::rgb(255, 255, 255)};
        for (int row = 0; row < DrawGrid::RowCount; ++row)
            for (int col = 0; col < DrawGrid::ColCount; ++col)
                for (QRgb g : grey)
                    QVERIFY(cellFill(image, col, row) != g);
    }

    void stripsShowTheWindowColour()
    {
        auto window = makeWindow();
        const QImage image = clientImage(*window->Spielfeld);
        // rgb() sets the alpha byte, which rgbAt's results do not carry, so it is masked off
        // before comparing.
        const QRgb base = window->Spielfeld->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
        for (int y = 0; y < 484; ++y)
            for (int x = 800; x < 805; ++x)
                QCOMPARE(rgbAt(image, x, y), base);
        // Stops at x = 800, because the corner below the last column was covered by the first
        // loop.
        for (int y = 480; y < 484; ++y)
            for (int x = 0; x < 800; ++x)
                QCOMPARE(rgbAt(image, x, y), base);
    }

    void gridHasASunkenEdgeAndNoScrollBars()
    {
        auto window = makeWindow();
        DrawGrid* grid = window->Spielfeld;
        // The frame takes 2 pixels on each side: 809 - 4 = 805 and 488 - 4 = 484, which leaves no
        // room for a scroll bar.
        QCOMPARE(grid->geometry(), QRect(0, 0, 809, 488));
        QCOMPARE(grid->clientRect(), QRect(2, 2, 805, 484));
        QCOMPARE(grid->frameShadow(), QFrame::Sunken);
        QCOMPARE(grid->col(), 0);
        QCOMPARE(grid->row(), 0);
    }

    void eachCellsDrawingStaysInsideIt()
    {
        DrawGrid grid;
        // The size the grid has in the window, so that the cells and strips are the same as there.
        grid.resize(809, 488);
        OwnerSpy owner(grid);  // the only owner
        owner.onDrawCell = [&](int col, int row, const Rect& cell) {
            const QRect rect = toQRect(cell);
            CellCanvas& canvas = grid.canvas();
            if (col == 7 && row == 7)
                return;  // draws nothing
            canvas.setBrushColor(QColor(Qt::black).rgb());
            canvas.fillRect(toRect(rect));
            canvas.setBrushColor(QColor(Qt::red).rgb());
            // Cell (5, 5) is x 50 to 59 and y 100 to 119, so this reaches x 35 to 74 and y 75 to
            // 144, well into the cells around it.
            if (col == 5 && row == 5)
                canvas.fillRect(toRect(rect.adjusted(-15, -25, 15, 25)));  // spills everywhere
            else if (col == 9 && row == 9)
                canvas.fillRect(toRect(rect.adjusted(0, 0, -5, -10)));  // the top-left quarter
        };
        const QImage image = clientImage(grid);
        const QRgb base = grid.palette().color(QPalette::Base).rgb() & 0xFFFFFF;
        QCOMPARE(cellFill(image, 5, 5), expected::stateColour[7]);
        // Neighbours on opposite sides are needed: a cell painted after (5, 5) covers a spill with
        // its own black, and only one painted before it would still show the red.
        for (QPoint neighbour : {QPoint(4, 5), QPoint(6, 5), QPoint(5, 4), QPoint(5, 6), QPoint(4, 4), QPoint(6, 6)})
            QCOMPARE(cellFill(image, neighbour.x(), neighbour.y()), 0u);
        QVERIFY(cellLinesSilver(image, 5, 5));
        QVERIFY(cellLinesSilver(image, 4, 5));
        // The handler returned without painting here, so the background must show, not a colour
        // from another cell.
        QCOMPARE(cellFill(image, 7, 7), base);
        const QPoint quarter = DrawGrid::cellRect(9, 9).topLeft();
        // The handler gets the whole 10 x 20 cell, so taking off 5 and 10 leaves red at offsets 0
        // to 4 and 0 to 9. One pixel further either way must be black.
        QCOMPARE(rgbAt(image, quarter.x() + 4, quarter.y() + 9), expected::stateColour[7]);
        QCOMPARE(rgbAt(image, quarter.x() + 5, quarter.y() + 9), 0u);
        QCOMPARE(rgbAt(image, quarter.x() + 4, quarter.y() + 10), 0u);
        QVERIFY(cellLinesSilver(image, 9, 9));
    }

    void componentsFollowTheLayout()
    {
        auto window = makeWindow();
        QCOMPARE(window->objectName(), QString("frmMain"));
        QCOMPARE(window->windowTitle(), QString("tavrin"));
        QCOMPARE(window->size(), QSize(1236, 621));
        QCOMPARE(window->pnlBottom->objectName(), QString("pnlBottom"));
        // The panel ends at the window's lower edge: 569 + 52 = 621.
        QCOMPARE(window->pnlBottom->geometry(), QRect(0, 569, 1236, 52));
        QCOMPARE(window->pnlBottom->focusPolicy(), Qt::NoFocus);
        QCOMPARE(window->Spielfeld->objectName(), QString("Spielfeld"));
        QCOMPARE(window->tmrAnimation.objectName(), QString("tmrAnimation"));
        QCOMPARE(window->tmrAnimation.interval(), 40);
        QVERIFY(!window->Spielfeld->accessibleName().isEmpty());
        QVERIFY(!window->Spielfeld->accessibleDescription().isEmpty());
        QVERIFY(!window->pnlBottom->accessibleName().isEmpty());

        // The four arrays run in parallel, so a button added or moved needs the same place in
        // each, and the loop's bound of 5 must follow.
        const PanelButton* buttons[] = {window->btnNext, window->btnStart, window->btnStopp, window->btnLeer,
                                        window->btnZufall};
        const char* names[] = {"btnNext", "btnStart", "btnStopp", "btnLeer", "btnZufall"};
        const char* captions[] = {"&Nächster Zeittakt", "&Start", "Sto&pp", "&leer", "&Zufall"};
        const QRect geometries[] = {{8, 6, 89, 33}, {110, 6, 89, 33}, {206, 5, 89, 33}, {310, 5, 89, 33},
                                    {408, 5, 89, 33}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(buttons[i]->objectName(), QString(names[i]));
            // The caption with the umlaut is UTF-8 in the source; the ampersands mark the access
            // keys and are part of text().
            QCOMPARE(buttons[i]->text(), QString::fromUtf8(captions[i]));
            QCOMPARE(buttons[i]->geometry(), geometries[i]);
            QCOMPARE(buttons[i]->parentWidget(), window->pnlBottom);
        }

        // Tab order: the five buttons, then the grid, round again.
        QWidget* expectedOrder[] = {window->btnStart, window->btnStopp, window->btnLeer,
                                    window->btnZufall, window->Spielfeld, window->btnNext};
        QWidget* w = window->btnNext;
        // The list ends with btnNext, where the walk began, which proves that the order closes
        // into a ring.
        for (QWidget* next : expectedOrder) {
            w = w->nextInFocusChain();
            // Qt's focus chain also holds widgets that take no focus, such as pnlBottom, and these
            // must be stepped over.
            while (w->focusPolicy() == Qt::NoFocus)
                w = w->nextInFocusChain();
            QCOMPARE(w, next);
        }
    }

    void windowHasADialogFrame()
    {
        auto window = makeWindow();
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Equal limits mean that the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->font(), QApplication::font());
        // The panel and the space around the grid in the face colour.
        const QImage image = window->grab().toImage();
        const QRgb face = window->palette().color(QPalette::Window).rgb();
        // The points lie right of the grid (809 wide), between the grid's end at y = 488 and the
        // panel's start at 569, and on the panel right of the last button, which ends at x = 497.
        // pixel() keeps the alpha byte, so face is not masked.
        QCOMPARE(image.pixel(1000, 300), face);
        QCOMPARE(image.pixel(400, 530), face);
        QCOMPARE(image.pixel(1000, 600), face);
    }
};

// Supplies main with a QApplication and runs the private slots as tests. The .moc file must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowTest)
#include "ui_window_test.moc"
