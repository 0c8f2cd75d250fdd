// When the grid reports a selected cell, for mouse, wheel and keys, and
// which cells it repaints afterwards.
#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <set>

#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

using Cells = QList<QPoint>;
// Lets QTest carry a Cells value in a data column and hand it back through QFETCH, both of which
// go through the meta-type system.
Q_DECLARE_METATYPE(Cells)

namespace {

// Widget coordinates of a client point of the grid.
QPoint at(DrawGrid& grid, QPoint client) { return client + grid.clientRect().topLeft(); }
// Cell rectangles are in client coordinates while QTest wants widget coordinates, so the centre
// still has to be moved by the grid's frame.
QPoint centreOf(DrawGrid& grid, int col, int row) { return at(grid, DrawGrid::cellRect(col, row).center()); }

// QPoint has no operator<, which std::set needs. Rows are compared first, then columns; equal
// points compare false both ways, so a cell painted twice is kept once.
struct PointLess {
    bool operator()(QPoint a, QPoint b) const { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); }
};
using CellSet = std::set<QPoint, PointLess>;

// The filled rectangle between two corner cells, both included, whichever corner comes first: (10,
// 5) and (13, 7) give 4 columns by 3 rows, 12 cells.
CellSet band(QPoint a, QPoint b)
{
    CellSet cells;
    for (int col = std::min(a.x(), b.x()); col <= std::max(a.x(), b.x()); ++col)
        for (int row = std::min(a.y(), b.y()); row <= std::max(a.y(), b.y()); ++row)
            cells.insert({col, row});
    return cells;
}

// Delivers the event straight to the widget and returns once it is handled, so reports can be
// compared right after. The delta is vertical even with Ctrl; 120 is one notch.
void sendWheel(QWidget* widget, QPoint pos, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// Drives the grid with synthetic events and listens through an OwnerSpy. The usual order in a test
// is showWindow(), then startAt() for a known current cell, then the input, then the comparison of
// selected or repaintedNow().
class InputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<OwnerSpy> spy;
    // Not owned: it points into window, so it is good only from showWindow() until cleanup().
    DrawGrid* grid = nullptr;
    Cells selected;  // every cell the grid reported, in order
    CellSet painted;  // every cell painted since the last clear

    void showWindow()
    {
        window = std::make_unique<TfrmMain>();
        // A running animation would step A and repaint the grid between events, which would upset
        // both the marks and the painted cells the tests compare.
        window->btnStoppClick();
        grid = window->Spielfeld;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Attached only once the window is exposed, so what happened during construction is not
        // reported. The spy passes calls on to the previous owner, so the window goes on handling
        // them as usual.
        spy = std::make_unique<OwnerSpy>(*grid);
        spy->onSelectCell = [this](int col, int row) { selected.append({col, row}); };
        spy->onDrawCell = [this](int col, int row, const Rect&) { painted.insert({col, row}); };
    }
    // Makes (col, row) current without a pending repaint, and forgets the
    // reports so far.
    void startAt(int col, int row)
    {
        // A real click, so it also focuses the grid and leaves a 7 in A for that cell. The events
        // are processed before the lists are cleared; otherwise the click's own repaint would turn
        // up in the test's result.
        QTest::mouseClick(grid, Qt::LeftButton, {}, centreOf(*grid, col, row));
        QApplication::processEvents();
        QCOMPARE(QPoint(grid->col(), grid->row()), QPoint(col, row));
        selected.clear();
        painted.clear();
    }
    // The cells the deferred repaints draw once the event loop runs.
    CellSet repaintedNow()
    {
        // Drops what was painted earlier, so the result holds just the cells drawn during this
        // pass of the event loop. A test that cares about immediate painting has to look at
        // painted before calling this.
        painted.clear();
        QApplication::processEvents();
        return painted;
    }

private slots:
    // Qt Test calls this before each data row too, so no row sees the reports of the one before.
    void init() { selected.clear(); painted.clear(); }
    void cleanup()
    {
        // The window goes first, while the spy its grid calls is still alive. The spy's QPointer
        // is null once the grid is gone, so its destructor then leaves the grid alone.
        window.reset();
        spy.reset();
    }

    void mouse_data()
    {
        QTest::addColumn<QList<QPoint>>("path");  // press, moves, release (client points)
        QTest::addColumn<Cells>("expected");
        // Cells are 10 by 20 pixels, so (15, 25) is column 1, row 1. Press and release without a
        // move between them make one report, not two.
        QTest::newRow("click") << QList<QPoint>{{15, 25}, {15, 25}} << Cells{{1, 1}};
        // The cells cover 80 * 10 = 800 by 24 * 20 = 480 pixels. (802, 482) lies just past them
        // and would be column 80, row 24, so it is held to 79 and 23.
        QTest::newRow("strips count as the last column and row")
            << QList<QPoint>{{802, 482}, {802, 482}} << Cells{{79, 23}};
        // Unlike the plain click, a move came between press and release, and that makes one more
        // report although the cell is the same.
        QTest::newRow("moving within the pressed cell")
            << QList<QPoint>{{5, 5}, {6, 6}, {7, 7}} << Cells{{0, 0}, {0, 0}};
        QTest::newRow("drag, release once more")
            << QList<QPoint>{{5, 5}, {25, 5}, {45, 45}} << Cells{{0, 0}, {2, 0}, {4, 2}};
        QTest::newRow("drag back to the pressed cell still reports on release")
            << QList<QPoint>{{5, 5}, {25, 5}, {5, 5}, {5, 5}} << Cells{{0, 0}, {2, 0}, {0, 0}, {0, 0}};
        // Columns and rows are clamped separately: (-40, 900) keeps the left column and takes the
        // bottom row, giving (0, 23).
        QTest::newRow("outside clamps to the edge cells")
            << QList<QPoint>{{405, 205}, {-40, -40}, {900, 900}, {-40, 900}}
            << Cells{{40, 10}, {0, 0}, {79, 23}, {0, 23}};
    }
    void mouse()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(Cells, expected);
        showWindow();
        selected.clear();
        QTest::mousePress(grid, Qt::LeftButton, {}, at(*grid, path.first()));
        // Stops one short of the end, as the last point belongs to the release. A path of two
        // points therefore has no moves.
        for (qsizetype i = 1; i + 1 < path.size(); ++i)
            QTest::mouseMove(grid, at(*grid, path[i]));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, at(*grid, path.last()));
        QCOMPARE(selected, expected);
        QVERIFY(grid->hasFocus());
    }

    // Follows one drag through to the marks in A, whose indices are one higher than the grid's:
    // the point (-40, 900) is clamped to cell (0, 23), which is A[1][24].
    void drag()
    {
        showWindow();
        selected.clear();
        QTest::mousePress(grid, Qt::LeftButton, {}, at(*grid, {5, 5}));
        QTest::mouseMove(grid, at(*grid, {25, 5}));
        QTest::mouseMove(grid, at(*grid, {-40, 900}));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, at(*grid, {45, 45}));
        QCOMPARE(selected, (Cells{{0, 0}, {2, 0}, {0, 23}, {4, 2}}));
        QCOMPARE(A[1][1], S(7));
        QCOMPARE(A[3][1], S(7));
        QCOMPARE(A[1][24], S(7));
        QCOMPARE(A[5][3], S(7));
        QCOMPARE(A[2][1], S(0));  // skipped by the fast movement
        QVERIFY(grid->hasFocus());
    }

    // The pointer travels from cell (5, 5) to (9, 9) with the button held, so a drag begun by
    // mistake would show up as a report.
    void otherButtonsDoNothing()
    {
        showWindow();
        selected.clear();
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(grid, button, {}, centreOf(*grid, 5, 5));
            QTest::mouseMove(grid, centreOf(*grid, 9, 9));
            QTest::mouseRelease(grid, button, {}, centreOf(*grid, 9, 9));
        }
        QVERIFY(selected.isEmpty());
        QVERIFY(!grid->hasFocus());
    }

    void wheel_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<Cells>("expected");
        QTest::newRow("towards the user: down") << -120 << false << QPoint(40, 10) << Cells{{40, 11}};
        QTest::newRow("away: up") << 120 << false << QPoint(40, 10) << Cells{{40, 9}};
        // Two notches in one event are two single steps, with the cell in between reported as
        // well, not one jump to row 12.
        QTest::newRow("two notches") << -240 << false << QPoint(40, 10) << Cells{{40, 11}, {40, 12}};
        QTest::newRow("ctrl: right") << -120 << true << QPoint(40, 10) << Cells{{41, 10}};
        QTest::newRow("ctrl: left") << 120 << true << QPoint(40, 10) << Cells{{39, 10}};
        // At an edge the cell stays where it is but is still reported once, as with the arrow
        // keys.
        QTest::newRow("stops at the bottom") << -120 << false << QPoint(3, 23) << Cells{{3, 23}};
        QTest::newRow("stops at the left") << 120 << true << QPoint(0, 5) << Cells{{0, 5}};
        // 60 is half of a notch's 120, so nothing is reported yet.
        QTest::newRow("half a notch waits") << -60 << false << QPoint(40, 10) << Cells{};
    }
    void wheel()
    {
        QFETCH(int, delta);
        QFETCH(bool, ctrl);
        QFETCH(QPoint, start);
        QFETCH(Cells, expected);
        showWindow();
        startAt(start.x(), start.y());
        // startAt() clicked the grid and so gave it the focus; it has to go elsewhere for the last
        // check to mean something.
        window->btnNext->setFocus();  // the wheel works without focus too
        // The pointer is over cell (70, 20), away from the start cells, so the expected values
        // also show that the wheel moves on from the current cell and not from the one under the
        // pointer.
        sendWheel(grid, centreOf(*grid, 70, 20), delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(selected, expected);
        QVERIFY(!grid->hasFocus());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("target");
        const QPoint mid(40, 12);
        const int none = Qt::NoModifier;
        QTest::newRow("left") << int(Qt::Key_Left) << none << mid << QPoint(39, 12);
        QTest::newRow("right") << int(Qt::Key_Right) << none << mid << QPoint(41, 12);
        QTest::newRow("up") << int(Qt::Key_Up) << none << mid << QPoint(40, 11);
        QTest::newRow("down") << int(Qt::Key_Down) << none << mid << QPoint(40, 13);
        QTest::newRow("page up") << int(Qt::Key_PageUp) << none << mid << QPoint(40, 0);
        QTest::newRow("page down") << int(Qt::Key_PageDown) << none << mid << QPoint(40, 23);
        // A page covers the whole height: 23 rows in one step from the top, while from row 12 the
        // same key is stopped by the edge.
        QTest::newRow("page down from the top") << int(Qt::Key_PageDown) << none << QPoint(3, 0) << QPoint(3, 23);
        QTest::newRow("home") << int(Qt::Key_Home) << none << mid << QPoint(0, 12);
        QTest::newRow("end") << int(Qt::Key_End) << none << mid << QPoint(79, 12);
        // Ctrl turns Home and End from the row to the column: column 40 stays and the row becomes
        // 0 or 23.
        QTest::newRow("ctrl+home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << mid << QPoint(40, 0);
        QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << mid << QPoint(40, 23);
        QTest::newRow("left edge") << int(Qt::Key_Left) << none << QPoint(0, 5) << QPoint(0, 5);
        QTest::newRow("top edge") << int(Qt::Key_Up) << none << QPoint(7, 0) << QPoint(7, 0);
        QTest::newRow("right edge") << int(Qt::Key_Right) << none << QPoint(79, 5) << QPoint(79, 5);
        QTest::newRow("bottom edge") << int(Qt::Key_Down) << none << QPoint(7, 23) << QPoint(7, 23);
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, start);
        QFETCH(QPoint, target);
        showWindow();
        startAt(start.x(), start.y());
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Exactly one report per key, also in the edge rows, where target equals start.
        QCOMPARE(selected, Cells{target});
        QCOMPARE(QPoint(grid->col(), grid->row()), target);
        QCOMPARE(A[target.x() + 1][target.y() + 1], S(7));
    }

    void keyRepeatRepeatsTheMove()
    {
        showWindow();
        startAt(10, 5);
        for (int i = 0; i < 3; ++i) {
            // QTest::keyClick would send a release after each press. A held key is a run of
            // presses with the auto-repeat flag, the last argument here, set.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(grid, &repeat);
        }
        QCOMPARE(selected, (Cells{{11, 5}, {12, 5}, {13, 5}}));
    }

    // Without Shift only the old and new cells are redrawn, however far apart: page down from row
    // 5 to 23 leaves rows 6 to 22 alone. With Shift the cells between are redrawn too, 19 in that
    // column.
    void repaintsAfterAMove_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("target");
        QTest::addColumn<bool>("wholeBand");
        QTest::newRow("arrow: the two cells") << int(Qt::Key_Right) << 0 << QPoint(10, 5) << QPoint(11, 5) << false;
        QTest::newRow("page down: the two cells") << int(Qt::Key_PageDown) << 0 << QPoint(10, 5) << QPoint(10, 23)
                                                  << false;
        QTest::newRow("shift+page down: the band")
            << int(Qt::Key_PageDown) << int(Qt::ShiftModifier) << QPoint(10, 5) << QPoint(10, 23) << true;
        QTest::newRow("shift+end: the band") << int(Qt::Key_End) << int(Qt::ShiftModifier) << QPoint(10, 5)
                                             << QPoint(79, 5) << true;
    }
    void repaintsAfterAMove()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPoint, start);
        QFETCH(QPoint, target);
        QFETCH(bool, wholeBand);
        showWindow();
        startAt(start.x(), start.y());
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(painted.empty());  // deferred to the event loop
        // Has to come before clientImage(), which paints the grid anew and would add its own cells
        // to painted.
        QCOMPARE(repaintedNow(), (wholeBand ? band(start, target) : CellSet{start, target}));
        // The new current cell shows red at once.
        const QImage image = clientImage(*grid);
        QCOMPARE(rgbAt(image, target.x() * 10 + 4, target.y() * 20 + 9), expected::stateColour[7]);
    }

    void dragRepaintsTheBand()
    {
        showWindow();
        startAt(10, 5);
        // Pressing on the cell that is already current and then processing events gets the press's
        // own repaints out of the way, so that only those of the move are counted.
        QTest::mousePress(grid, Qt::LeftButton, {}, centreOf(*grid, 10, 5));
        QApplication::processEvents();
        QTest::mouseMove(grid, centreOf(*grid, 13, 7));
        QCOMPARE(repaintedNow(), band({10, 5}, {13, 7}));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, centreOf(*grid, 13, 7));
    }

    void choosingTheCurrentCellAgainRepaintsNothing()
    {
        showWindow();
        startAt(0, 5);
        // startAt() has already marked this cell, grid (0, 5). Without the reset, the 7 found
        // below could be the click's and not the key's.
        A[1][6] = 0;
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(selected, (Cells{{0, 5}}));
        QCOMPARE(A[1][6], S(7));  // marked, but not shown until the next repaint
        QVERIFY(repaintedNow().empty());
        // Grabbing the image is itself a repaint, so the mark appears now although the key press
        // asked for none.
        QCOMPARE(rgbAt(clientImage(*grid), 4, 5 * 20 + 9), expected::stateColour[7]);
    }

    // Losing and gaining the focus are checked apart, each with its own pass of the event loop, as
    // two pending repaints of one cell would be merged into one.
    void focusChangesRepaintTheCurrentCell()
    {
        showWindow();
        startAt(6, 6);
        window->btnNext->setFocus();
        QCOMPARE(repaintedNow(), (CellSet{{6, 6}}));
        grid->setFocus();
        QCOMPARE(repaintedNow(), (CellSet{{6, 6}}));
    }

    void clickOnTheCurrentCellThatFocusesShowsTheMark()
    {
        showWindow();
        startAt(6, 6);
        // Takes the focus away so that the click below has to bring it back; a click on the cell
        // that is already current moves nothing.
        window->btnNext->setFocus();
        QApplication::processEvents();
        Leeren(A);
        // repaint() draws at once instead of waiting for the event loop, so the picture matches A
        // before the click.
        grid->repaint();
        QTest::mouseClick(grid, Qt::LeftButton, {}, centreOf(*grid, 6, 6));
        QApplication::processEvents();
        QCOMPARE(rgbAt(clientImage(*grid), 6 * 10 + 4, 6 * 20 + 9), expected::stateColour[7]);
    }
};

// Supplies main() with a QApplication, which must exist before the first widget is made.
QTEST_MAIN(InputTest)
#include "ui_input_test.moc"
