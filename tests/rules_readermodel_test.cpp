// What a screen reader learns of the grid and may do with it, the same on
// every platform: indexes, texts, states, neighbours, the cell under a
// point, and when a reader is told. Expected values are written out here,
// not taken from the grid's geometry.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "readermodel.h"
#include "unittavrin.h"
#include "rules_printers.h"

using namespace tavrin;
using namespace tavrin::reader;
using grid::Cell;

namespace {

TEST(ReaderIndex, CountsCellsRowAfterRowFromTheTopLeft)
{
    EXPECT_EQ(rowCount, 24);
    EXPECT_EQ(columnCount, 80);
    EXPECT_EQ(cellCount, 1920);
    const struct {
        Cell cell;
        int index;
    } rows[] = {{{0, 0}, 0}, {{1, 0}, 1}, {{79, 0}, 79}, {{0, 1}, 80}, {{5, 3}, 245}, {{79, 23}, 1919}};
    for (const auto& row : rows) {
        EXPECT_EQ(indexOf(row.cell), row.index) << "cell " << row.cell.col << ", " << row.cell.row;
        EXPECT_EQ(cellOf(row.index), row.cell) << "index " << row.index;
    }
    EXPECT_FALSE(isCellIndex(-1));
    EXPECT_TRUE(isCellIndex(0));
    EXPECT_TRUE(isCellIndex(1919));
    EXPECT_FALSE(isCellIndex(1920));
}

// A reader asks a table for a cell by row and column; one past the last
// row or column is no cell, not the first of the next row.
TEST(ReaderIndex, RowAndColumnNameACellOnlyInsideTheTable)
{
    const struct {
        int row;
        int column;
        std::optional<int> index;
    } rows[] = {
        {0, 0, 0},      {0, 79, 79},           {1, 0, 80},           {23, 79, 1919},       {0, 80, std::nullopt},
        {23, 80, std::nullopt}, {24, 0, std::nullopt}, {24, 79, std::nullopt}, {-1, 0, std::nullopt}, {0, -1, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(indexAt(row.row, row.column), row.index) << "row " << row.row << ", column " << row.column;
}

// Buttons in the bar's order: Nächster Zeittakt, Start, Stopp, leer, Zufall.
TEST(ReaderTexts, TellTheAnimationsStateAndWhatEachCommandDid)
{
    EXPECT_STREQ(animationState(true), "Animation l\xC3\xA4uft");
    EXPECT_STREQ(animationState(false), "Animation angehalten");
    const struct {
        int button;
        bool runs;
        const char* heard;
    } rows[] = {
        {0, false, "Ein Schritt"},          {0, true, "Ein Schritt"},
        {1, true, "Animation l\xC3\xA4uft"}, {2, false, "Animation angehalten"},
        {3, false, "Feld leer"},            {3, true, "Feld leer"},
        {4, false, "Feld zuf\xC3\xA4llig gef\xC3\xBCllt"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(commandDone(row.button, row.runs), row.heard) << "button " << row.button << ", runs " << row.runs;
}

struct NeighbourCase {
    const char* name;
    Cell from;
    Direction direction;
    std::optional<Cell> to;
};

class ReaderNeighbour : public testing::TestWithParam<NeighbourCase> {};

TEST_P(ReaderNeighbour, StopsAtTheTablesEdgesAndReadsAcrossRowEnds)
{
    const NeighbourCase& c = GetParam();
    EXPECT_EQ(neighbour(c.from, c.direction), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, ReaderNeighbour,
    testing::Values(NeighbourCase{"LeftInside", {5, 5}, Direction::Left, Cell{4, 5}},
                    NeighbourCase{"RightInside", {5, 5}, Direction::Right, Cell{6, 5}},
                    NeighbourCase{"UpInside", {5, 5}, Direction::Up, Cell{5, 4}},
                    NeighbourCase{"DownInside", {5, 5}, Direction::Down, Cell{5, 6}},
                    NeighbourCase{"LeftAtFirstColumn", {0, 5}, Direction::Left, std::nullopt},
                    NeighbourCase{"RightAtLastColumn", {79, 5}, Direction::Right, std::nullopt},
                    NeighbourCase{"UpAtTopRow", {5, 0}, Direction::Up, std::nullopt},
                    NeighbourCase{"DownAtBottomRow", {5, 23}, Direction::Down, std::nullopt},
                    NeighbourCase{"NextAcrossRowEnd", {79, 4}, Direction::Next, Cell{0, 5}},
                    NeighbourCase{"PreviousAcrossRowStart", {0, 5}, Direction::Previous, Cell{79, 4}},
                    NeighbourCase{"NextAfterLastCell", {79, 23}, Direction::Next, std::nullopt},
                    NeighbourCase{"PreviousBeforeFirstCell", {0, 0}, Direction::Previous, std::nullopt},
                    NeighbourCase{"FirstFromAnywhere", {40, 12}, Direction::First, Cell{0, 0}},
                    NeighbourCase{"LastFromAnywhere", {40, 12}, Direction::Last, Cell{79, 23}}),
    [](const testing::TestParamInfo<NeighbourCase>& info) { return std::string(info.param.name); });

TEST(ReaderNeighbour, NextAndPreviousAreInverseOverTheWholeTable)
{
    for (int index = 0; index < 1919; ++index) {
        const std::optional<Cell> next = neighbour(cellOf(index), Direction::Next);
        ASSERT_TRUE(next) << index;
        EXPECT_EQ(neighbour(*next, Direction::Previous), cellOf(index)) << index;
    }
}

TEST(ReaderHitTest, CellsOverTheCellsTheTableOverTheStripsNothingOutside)
{
    // The client area is 805 x 484 pixels; cells are 10 x 20, so the cells
    // end at x 800 and y 480 and the strips fill the rest.
    const struct {
        Point client;
        Hit::Kind kind;
        Cell cell;
    } rows[] = {
        {{0, 0}, Hit::Cell, {0, 0}},        {{9, 19}, Hit::Cell, {0, 0}},       {{10, 20}, Hit::Cell, {1, 1}},
        {{799, 479}, Hit::Cell, {79, 23}},  {{800, 0}, Hit::Table, {}},         {{804, 483}, Hit::Table, {}},
        {{0, 480}, Hit::Table, {}},         {{805, 10}, Hit::Nothing, {}},      {{10, 484}, Hit::Nothing, {}},
        {{-1, 10}, Hit::Nothing, {}},       {{10, -1}, Hit::Nothing, {}},
    };
    for (const auto& row : rows) {
        const Hit hit = hitTest(row.client);
        EXPECT_EQ(hit.kind, row.kind) << row.client.x << ", " << row.client.y;
        if (row.kind == Hit::Cell) {
            EXPECT_EQ(hit.cell, row.cell) << row.client.x << ", " << row.client.y;
        }
    }
}

// What every adapter raises, in its order: a move tells the selection,
// then the focus while the grid has it; gaining the focus tells the focus
// alone, after the grid itself.
TEST(ReaderNotice, AMoveTellsTheSelectionThenTheFocusOnlyWithTheGrid)
{
    using Events = std::vector<Event>;
    const auto raised = [](Notice notice) {
        Events events;
        raiseInOrder(notice, [&events](Event event) { events.push_back(event); });
        return events;
    };
    EXPECT_EQ(raised(noticeOfMove(true)), (Events{Event::Selection, Event::Focus}));
    EXPECT_EQ(raised(noticeOfMove(false)), (Events{Event::Selection}));
    EXPECT_EQ(raised(noticeOfFocusGained()), (Events{Event::Focus}));
}

// A grid as an adapter sees it, recording what a reader asks it to do.
class FakeGrid final : public GridAccess {
public:
    Cell currentCell() const override { return current; }
    bool gridFocused() const override { return focused; }
    void focusGrid() override { focused = true; }
    void chooseCell(Cell cell) override
    {
        current = cell;
        chosen.push_back(cell);
    }
    Point clientOriginOnScreen() const override { return origin; }

    Cell current{0, 0};
    bool focused = false;
    Point origin{100, 50};
    std::vector<Cell> chosen;
};

TEST(GridReader, AnswersForTheGridAsItIsNow)
{
    FakeGrid grid;
    GridReader reader(grid);
    grid.current = {2, 1};
    EXPECT_EQ(reader.currentIndex(), 82);
    EXPECT_EQ(reader.focusedIndex(), std::nullopt);
    grid.focused = true;
    EXPECT_EQ(reader.focusedIndex(), 82);
}

// Only the current cell is selected, and focused only while the grid has
// the focus.
TEST(GridReader, StatesFollowTheCurrentCellAndTheGridsFocus)
{
    FakeGrid grid;
    GridReader reader(grid);
    grid.current = {3, 2};
    const struct {
        int index;
        bool gridFocused;
        CellStates states;
    } rows[] = {
        {163, true, {true, true}},   {163, false, {true, false}}, {242, true, {false, false}},
        {164, false, {false, false}}, {83, true, {false, false}},
    };
    for (const auto& row : rows) {
        grid.focused = row.gridFocused;
        EXPECT_EQ(reader.cellStates(row.index), row.states) << "index " << row.index << ", focused " << row.gridFocused;
    }
}

// A cell's name is the field's cell as it is when asked: column and row
// counted from 1, then its colour.
TEST(GridReader, NamesACellByColumnRowAndItsColourNow)
{
    Leeren(A);
    A[3][2] = 7;  // column 3, row 2: the field counts from 1
    A[80][24] = 10;
    EXPECT_EQ(GridReader::cellName(1), "Spalte 2, Zeile 1: schwarz");
    EXPECT_EQ(GridReader::cellName(82), "Spalte 3, Zeile 2: rot");
    EXPECT_EQ(GridReader::cellName(1919), "Spalte 80, Zeile 24: blau");
    A[3][2] = 0;
    EXPECT_EQ(GridReader::cellName(82), "Spalte 3, Zeile 2: schwarz");
    Leeren(A);
}

TEST(GridReader, PlacesCellsOnTheScreenFromTheClientOrigin)
{
    FakeGrid grid;
    GridReader reader(grid);
    EXPECT_EQ(reader.tableOnScreen(), (Rect{100, 50, 805, 484}));
    EXPECT_EQ(reader.cellOnScreen(0), (Rect{100, 50, 10, 20}));
    EXPECT_EQ(reader.cellOnScreen(82), (Rect{120, 70, 10, 20}));
    EXPECT_EQ(reader.cellOnScreen(1919), (Rect{890, 510, 10, 20}));
    grid.origin = {-300, 7};  // moved, partly off the screen
    EXPECT_EQ(reader.cellOnScreen(1), (Rect{-290, 7, 10, 20}));
    const Hit hit = reader.hitTestScreen({-285, 30});
    EXPECT_EQ(hit.kind, Hit::Cell);
    EXPECT_EQ(hit.cell, (Cell{1, 1}));
    EXPECT_EQ(reader.hitTestScreen({-301, 30}).kind, Hit::Nothing);
}

TEST(GridReader, ReviewingFocusesTheGridAndOnlyMarkingChoosesACell)
{
    FakeGrid grid;
    GridReader reader(grid);
    grid.current = {4, 4};
    reader.focus();
    EXPECT_TRUE(grid.focused);
    EXPECT_TRUE(grid.chosen.empty());
    EXPECT_EQ(grid.current, (Cell{4, 4}));

    reader.mark(81);
    EXPECT_EQ(grid.chosen, std::vector<Cell>{(Cell{1, 1})});
}

}  // namespace
