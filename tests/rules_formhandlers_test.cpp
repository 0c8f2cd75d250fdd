// The main window's handlers, step by step: what each does to A, B, the
// rings and the controls, and in which order. (Freeing the rings twice, or
// not at all, fails under the sanitizers.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cellcanvas.h"
#include "formhandlers.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

using Steps = std::vector<std::string>;

// Records the controls' calls; onRepaint and onDisable look at the fields
// and rings at that moment.
class RecordingControls final : public FormControls {
public:
    bool animationEnabled() const override { return enabled; }
    void enableAnimation() override
    {
        steps.push_back("enable");
        enabled = true;
    }
    void disableAnimation() override
    {
        steps.push_back("disable");
        enabled = false;
        if (onDisable)
            onDisable();
    }
    void repaintGridNow() override
    {
        steps.push_back("repaint");
        if (onRepaint)
            onRepaint();
    }

    bool enabled = true;  // the timer is enabled from creation
    Steps steps;
    std::function<void()> onRepaint;
    std::function<void()> onDisable;
};

bool same(const Raum& a, const Raum& b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

Raum copyOf(const Raum& r)
{
    Raum copy;
    Kopieren(r, copy);
    return copy;
}

Raum stepped(const Raum& from)
{
    Raum next{};
    Spiel(from, next);
    return next;
}

// A block that any step changes.
void putBlock(Raum& r)
{
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            r[x][y] = 15;
}

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(A.bytes, 4, sizeof A.bytes);
        std::memset(B.bytes, 5, sizeof B.bytes);
        handlers.FormCreate();
    }
    void TearDown() override
    {
        if (handlers.ringsBuilt())
            handlers.FormClose();
    }

    RecordingControls controls;
    FormHandlers handlers{controls};
};

}  // namespace

TEST_F(HandlersTest, FormCreateBuildsTheRingsAndClearsBothFields)
{
    EXPECT_TRUE(handlers.ringsBuilt());
    ASSERT_NE(XA, nullptr);
    ASSERT_NE(YA, nullptr);
    EXPECT_EQ(XA->V->I, FeldBreite);
    EXPECT_EQ(YA->V->I, FeldHoehe);
    EXPECT_TRUE(same(A, Raum{}));
    EXPECT_TRUE(same(B, Raum{}));
    EXPECT_TRUE(controls.steps.empty());
}

TEST_F(HandlersTest, AuswertenStepsThenRepaintsTheOldAThenCopies)
{
    putBlock(A);
    const Raum before = copyOf(A);
    Raum shown{}, nextAtRepaint{};
    controls.onRepaint = [&] {
        Kopieren(A, shown);
        Kopieren(B, nextAtRepaint);
    };
    handlers.Auswerten();
    EXPECT_EQ(controls.steps, Steps{"repaint"});
    EXPECT_TRUE(same(shown, before));
    EXPECT_TRUE(same(nextAtRepaint, stepped(before)));
    EXPECT_TRUE(same(A, stepped(before)));
    EXPECT_TRUE(same(B, A));
    EXPECT_FALSE(same(A, before));
}

struct StartCase {
    const char* name;
    bool running;
    Steps steps;
};

class StartClick : public HandlersTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartClick, EnablesOnlyAStoppedTimer)
{
    controls.enabled = GetParam().running;
    putBlock(A);
    const Raum before = copyOf(A);
    handlers.btnStartClick();
    EXPECT_EQ(controls.steps, GetParam().steps);
    EXPECT_TRUE(controls.enabled);
    EXPECT_TRUE(same(A, before));
}

INSTANTIATE_TEST_SUITE_P(States, StartClick,
                         ::testing::Values(StartCase{"stopped", false, {"enable"}},
                                           StartCase{"running_keeps_its_rhythm", true, {}}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(HandlersTest, StoppDisablesThenRepaintsAndKeepsA)
{
    putBlock(A);  // as a random fill or marked cells would leave it: B differs
    const Raum before = copyOf(A);
    const Raum bBefore = copyOf(B);
    Raum shown{};
    controls.onRepaint = [&] { Kopieren(A, shown); };
    handlers.btnStoppClick();
    EXPECT_EQ(controls.steps, (Steps{"disable", "repaint"}));
    EXPECT_FALSE(controls.enabled);
    EXPECT_TRUE(same(A, before));
    EXPECT_TRUE(same(B, bBefore));
    EXPECT_TRUE(same(shown, before));
}

class LeerClick : public HandlersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeerClick, ClearsBothFieldsBeforeTheRepaintInEitherState)
{
    controls.enabled = GetParam();
    putBlock(A);
    putBlock(B);
    bool clearAtRepaint = false;
    controls.onRepaint = [&] { clearAtRepaint = same(A, Raum{}) && same(B, Raum{}); };
    handlers.btnLeerClick();
    EXPECT_EQ(controls.steps, Steps{"repaint"});
    EXPECT_TRUE(clearAtRepaint);
    EXPECT_EQ(controls.enabled, GetParam());
}

INSTANTIATE_TEST_SUITE_P(States, LeerClick, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "running" : "stopped");
                         });

TEST_F(HandlersTest, ZufallFillsABeforeTheRepaintAndLeavesB)
{
    putBlock(B);
    const Raum bBefore = copyOf(B);
    Raum shown{};
    controls.onRepaint = [&] { Kopieren(A, shown); };
    handlers.btnZufallClick();
    EXPECT_EQ(controls.steps, Steps{"repaint"});
    EXPECT_TRUE(same(shown, A));
    EXPECT_FALSE(same(A, Raum{}));
    EXPECT_TRUE(same(B, bBefore));
    bool seen[16] = {};
    for (S state : A.bytes)
        seen[state] = true;
    for (int state = 0; state < 16; ++state)
        EXPECT_TRUE(seen[state]) << "state " << state;
}

struct GridCell {
    int col;
    int row;
};

class SelectCell : public HandlersTest, public ::testing::WithParamInterface<GridCell> {};

TEST_P(SelectCell, MarksTheCellWithSevenAndLetsTheMoveGoAhead)
{
    const GridCell c = GetParam();
    Raum expected{};
    expected[c.col + 1][c.row + 1] = 7;
    bool canSelect = true;
    handlers.SpielfeldSelectCell(c.col, c.row, canSelect);
    EXPECT_TRUE(canSelect);
    EXPECT_TRUE(same(A, expected));
    EXPECT_TRUE(same(B, Raum{}));
    EXPECT_TRUE(controls.steps.empty());
}

INSTANTIATE_TEST_SUITE_P(Cells, SelectCell,
                         ::testing::Values(GridCell{0, 0}, GridCell{79, 0}, GridCell{0, 23}, GridCell{79, 23},
                                           GridCell{41, 6}));

TEST_F(HandlersTest, FormCloseDisablesFirstThenFreesTheRingsOnlyOnce)
{
    bool ringsAtDisable = false;
    controls.onDisable = [&] { ringsAtDisable = handlers.ringsBuilt() && XA && XA->I == 1 && YA && YA->I == 1; };
    handlers.FormClose();
    EXPECT_EQ(controls.steps, Steps{"disable"});
    EXPECT_TRUE(ringsAtDisable);
    EXPECT_FALSE(handlers.ringsBuilt());
    // Nothing is left pointing at the freed nodes.
    EXPECT_EQ(XA, nullptr);
    EXPECT_EQ(YA, nullptr);
    EXPECT_EQ(X, nullptr);
    EXPECT_EQ(Y, nullptr);
    EXPECT_EQ(N, nullptr);

    controls.onDisable = nullptr;
    handlers.FormClose();  // a second close frees nothing
    EXPECT_EQ(controls.steps, (Steps{"disable", "disable"}));
    EXPECT_FALSE(handlers.ringsBuilt());
}

// After a close the rings are absent, so a step (which would otherwise walk
// freed nodes) leaves the next field as it was.
TEST_F(HandlersTest, SpielAfterFormCloseLeavesTheNextFieldAlone)
{
    handlers.FormClose();
    putBlock(A);
    std::memset(B.bytes, 5, sizeof B.bytes);
    const Raum bBefore = copyOf(B);
    Spiel(A, B);
    EXPECT_TRUE(same(B, bBefore));
}

// ---- what SpielfeldDrawCell fills a cell with, and a cell in words

struct StateLook {
    int state;
    std::uint32_t rgb;
    const char* name;  // UTF-8
};

class CellLook : public ::testing::TestWithParam<StateLook> {};

TEST_P(CellLook, ColourAndNameFollowTheStateInA)
{
    const StateLook& look = GetParam();
    Leeren(A);
    Leeren(B);
    A[42][7] = S(look.state);
    B[42][7] = S((look.state + 1) % 16);  // never read
    EXPECT_EQ(FormHandlers::cellColour(41, 6), look.rgb);
    EXPECT_EQ(FormHandlers::cellName(41, 6), std::string("Spalte 42, Zeile 7: ") + look.name);
    EXPECT_EQ(FormHandlers::cellColour(0, 0), 0x000000u);

    // SpielfeldDrawCell fills every pixel of the cell in that colour.
    CellCanvas canvas(80, 24, {10, 20});
    canvas.beginCell(41, 6, 0xFFFFFF);
    FormHandlers::SpielfeldDrawCell(canvas, 41, 6, {410, 120, 10, 20});
    canvas.endCell();
    std::vector<CellCanvas::Pixel> row(800 * 20);
    canvas.writeRow(6, 41, 41, row.data(), 800);
    for (int y = 0; y < 20; ++y)
        for (int x = 410; x < 420; ++x)
            ASSERT_EQ(row[std::size_t(y * 800 + x)], 0xFF000000u | look.rgb) << "x " << x << ", y " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Palette, CellLook,
    ::testing::Values(StateLook{0, 0x000000, "schwarz"}, StateLook{1, 0x800000, "dunkelrot"},
                      StateLook{2, 0x008000, "grün"}, StateLook{3, 0x808000, "oliv"},
                      StateLook{4, 0x000080, "marineblau"}, StateLook{5, 0x800080, "violett"},
                      StateLook{6, 0x008080, "blaugrün"}, StateLook{7, 0xFF0000, "rot"},
                      StateLook{8, 0x00FF00, "hellgrün"}, StateLook{9, 0xFFFF00, "gelb"},
                      StateLook{10, 0x0000FF, "blau"}, StateLook{11, 0xFF00FF, "magenta"},
                      StateLook{12, 0x00FFFF, "türkis"}, StateLook{13, 0xC0DCC0, "mintgrün"},
                      StateLook{14, 0xA6CAF0, "himmelblau"}, StateLook{15, 0xFFFBF0, "creme"}));

TEST(CellLook, CornersAreTheFieldsCorners)
{
    Leeren(A);
    A[1][1] = 7;
    A[80][24] = 10;
    EXPECT_EQ(FormHandlers::cellColour(0, 0), 0xFF0000u);
    EXPECT_EQ(FormHandlers::cellColour(79, 23), 0x0000FFu);
    EXPECT_EQ(FormHandlers::cellName(79, 23), "Spalte 80, Zeile 24: blau");
}
