// The grid as assistive technology sees it: a table of named cells whose
// current cell is the focused and selected one. (The events that announce a
// move need a listening screen reader: e2e_atspi_test has one.)
#include <QAccessible>
#include <QTest>

#include <memory>

#include "qtgridaccessible.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;
    QAccessibleInterface* table = nullptr;

    QAccessibleInterface* cell(int col, int row) const { return table->tableInterface()->cellAt(row, col); }
    int focusedCellCount() const
    {
        int count = 0;
        for (int i = 0; i < table->childCount(); ++i)
            count += table->child(i)->state().focused;
        return count;
    }

private slots:
    void initTestCase() { qtreader::installGridAccessibility(); }  // as the program does
    void init()
    {
        window = std::make_unique<TfrmMain>();
        window->btnStoppClick();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        table = QAccessible::queryAccessibleInterface(window->Spielfeld);
        QVERIFY(table);
    }
    void cleanup() { window.reset(); }


    void theGridIsATableOfCells()
    {
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QString("Spielfeld"));
        QVERIFY(table->text(QAccessible::Description).contains("Pfeiltasten"));
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 24);
        QCOMPARE(cells->columnCount(), 80);
        QCOMPARE(table->childCount(), 1920);

        QAccessibleInterface* last = table->child(1919);
        QCOMPARE(last, cell(79, 23));  // the same object each time
        QCOMPARE(last->role(), QAccessible::Cell);
        QCOMPARE(last->parent(), table);
        QCOMPARE(table->indexOfChild(last), 1919);
        QCOMPARE(last->tableCellInterface()->rowIndex(), 23);
        QCOMPARE(last->tableCellInterface()->columnIndex(), 79);
        QVERIFY(last->tableCellInterface()->columnHeaderCells().isEmpty());
        QCOMPARE(table->childAt(last->rect().center().x(), last->rect().center().y()), last);
        QCOMPARE(last->rect().size(), QSize(10, 20));
    }

    // The buttons' panel, as a reader meets it on the way to a button.
    void theButtonBarIsNamedAndDescribed()
    {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->pnlBottom);
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Name), QString::fromUtf8("Schaltfl\xC3\xA4" "chen"));
        QCOMPARE(bar->text(QAccessible::Description), QString("Schritt, Start, Stopp, leeren, Zufall"));
    }

    // A reader asking for a place outside the table gets no cell: one
    // past the last column is not the next row's first cell.
    void aPlaceOutsideTheTableIsNoCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addRow("one past the last column") << 0 << 80;
        QTest::addRow("one past the last column, last row") << 23 << 80;
        QTest::addRow("one past the last row") << 24 << 0;
        QTest::addRow("before the first column") << 0 << -1;
        QTest::addRow("before the first row") << -1 << 79;
    }
    void aPlaceOutsideTheTableIsNoCell()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QAccessibleInterface* const found = table->tableInterface()->cellAt(row, column);
        QAccessibleTableCellInterface* const place = found ? found->tableCellInterface() : nullptr;
        QVERIFY2(!found, qPrintable(QString("got the cell at column %1, row %2")
                                        .arg(place ? place->columnIndex() : -1)
                                        .arg(place ? place->rowIndex() : -1)));
    }

    // A screen reader's index-based navigation meets the cells row after
    // row, each index leading to its own cell and back.
    void everyCellHasItsIndexRowAfterRow()
    {
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 80; ++col) {
                const int index = row * 80 + col;
                QAccessibleInterface* const expected = cell(col, row);
                QAccessibleInterface* const child = table->child(index);
                QAccessibleTableCellInterface* const place = child ? child->tableCellInterface() : nullptr;
                if (child != expected || table->indexOfChild(expected) != index)
                    QFAIL(qPrintable(QString("column %1, row %2: indexOfChild gives %3 instead of %4, and child %4 "
                                             "is the cell at column %5, row %6")
                                         .arg(col)
                                         .arg(row)
                                         .arg(table->indexOfChild(expected))
                                         .arg(index)
                                         .arg(place ? place->columnIndex() : -1)
                                         .arg(place ? place->rowIndex() : -1)));
            }
    }

    void aCellIsNamedByItsPlaceAndColour_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("colour");
        const char* words[] = {"schwarz", "dunkelrot", "grün",  "oliv",    "marineblau", "violett",
                               "blaugrün", "rot",      "hellgrün", "gelb", "blau",       "magenta",
                               "türkis",  "mintgrün",  "himmelblau", "creme"};
        for (int state = 0; state < 16; ++state)
            QTest::addRow("%d", state) << state << QString::fromUtf8(words[state]);
    }
    void aCellIsNamedByItsPlaceAndColour()
    {
        QFETCH(int, state);
        QFETCH(QString, colour);
        A[42][7] = S(state);
        QCOMPARE(cell(41, 6)->text(QAccessible::Name), "Spalte 42, Zeile 7: " + colour);
    }

    // A reader marks a cell only by its explicit action; moving its focus
    // onto a cell (what AT-SPI's grabFocus does) reviews it: the grid gets
    // the keyboard focus and the mark stays where it was.
    void aCellIsMarkedByItsActionAndReviewedByFocus()
    {
        QAccessibleActionInterface* actions = cell(5, 3)->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), (QStringList{"Markieren", QAccessibleActionInterface::setFocusAction()}));
        QCOMPARE(actions->localizedActionName("Markieren"), QString("Markieren"));
        QCOMPARE(actions->localizedActionDescription("Markieren"), QString("Zelle rot markieren"));
        A[6][4] = S(0);

        actions->doAction(QAccessibleActionInterface::setFocusAction());
        QVERIFY(window->Spielfeld->hasFocus());
        QCOMPARE(QPoint(window->Spielfeld->col(), window->Spielfeld->row()), QPoint(0, 0));
        QCOMPARE(cell(5, 3)->text(QAccessible::Name), QString("Spalte 6, Zeile 4: schwarz"));

        window->btnNext->setFocus();
        actions->doAction("Markieren");
        QCOMPARE(QPoint(window->Spielfeld->col(), window->Spielfeld->row()), QPoint(5, 3));
        QCOMPARE(cell(5, 3)->text(QAccessible::Name), QString("Spalte 6, Zeile 4: rot"));
        QVERIFY(window->btnNext->hasFocus());  // marking moves no focus
        QVERIFY(cell(5, 3)->state().selected && !cell(5, 3)->state().focused);
    }

    void theCurrentCellIsTheFocusedAndSelectedOne()
    {
        QCOMPARE(focusedCellCount(), 0);  // the grid does not have the focus yet
        QVERIFY(cell(0, 0)->state().selected);
        QCOMPARE(table->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{cell(0, 0)});
        for (int i = 0; i < 5; ++i)  // from the first button through the others to the grid
            QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(window->Spielfeld->hasFocus());
        QVERIFY(cell(0, 0)->state().focused);
        QCOMPARE(focusedCellCount(), 1);

        QTest::keyClick(window->Spielfeld, Qt::Key_Right);
        QCOMPARE(focusedCellCount(), 1);
        QVERIFY(cell(1, 0)->state().focused && cell(1, 0)->state().selected);
        QVERIFY(!cell(0, 0)->state().selected);
        QCOMPARE(table->focusChild(), cell(1, 0));
        QCOMPARE(cell(1, 0)->text(QAccessible::Name), QString("Spalte 2, Zeile 1: rot"));  // marked
    }
};

QTEST_MAIN(AccessibilityTest)
#include "ui_accessibility_test.moc"
