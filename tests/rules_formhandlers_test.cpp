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
// and rings at that moment. `armed` is the timer that wakes the program.
class RecordingControls final : public FormControls {
public:
    bool animationEnabled() const override { return enabled; }
    void enableAnimation() override
    {
        steps.push_back("enable");
        enabled = armed = true;
    }
    void disableAnimation() override
    {
        steps.push_back("disable");
        enabled = armed = false;
        if (onDisable)
            onDisable();
    }
    void restAnimation() override
    {
        steps.push_back("rest");
        EXPECT_TRUE(enabled && armed) << "rests only a running, armed timer";
        armed = false;
    }
    void wakeAnimation() override
    {
        steps.push_back("wake");
        EXPECT_TRUE(enabled && !armed) << "wakes only a running, resting timer";
        armed = true;
    }
    void repaintGridNow() override
    {
        steps.push_back("repaint");
        if (onRepaint)
            onRepaint();
    }

    bool enabled = true;  // the timer is enabled from creation
    bool armed = true;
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
    controls.enabled = controls.armed = GetParam().running;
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
    controls.enabled = controls.armed = GetParam();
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

// What a click on each button of the bar leaves, by its place in the bar;
// any other index is no button and does nothing.
enum class FieldAfter { Same, Stepped, Empty, Refilled };

struct ButtonCase {
    const char* name;
    int button;
    bool running;
    Steps steps;
    FieldAfter field;
};

class ButtonClick : public HandlersTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonClick, RunsTheHandlerOfTheButtonAtItsPlace)
{
    const ButtonCase& c = GetParam();
    controls.enabled = controls.armed = c.running;
    putBlock(A);
    const Raum before = copyOf(A);
    handlers.buttonClick(c.button);
    EXPECT_EQ(controls.steps, c.steps);
    switch (c.field) {
    case FieldAfter::Same: EXPECT_TRUE(same(A, before)); break;
    case FieldAfter::Stepped: EXPECT_TRUE(same(A, stepped(before))); break;
    case FieldAfter::Empty: EXPECT_TRUE(same(A, Raum{})); break;
    case FieldAfter::Refilled:
        EXPECT_FALSE(same(A, before));
        EXPECT_FALSE(same(A, stepped(before)));
        EXPECT_FALSE(same(A, Raum{}));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bar, ButtonClick,
    ::testing::Values(ButtonCase{"first_steps", 0, false, {"repaint"}, FieldAfter::Stepped},
                      ButtonCase{"second_starts", 1, false, {"enable"}, FieldAfter::Same},
                      ButtonCase{"third_stops", 2, true, {"disable", "repaint"}, FieldAfter::Same},
                      ButtonCase{"fourth_clears", 3, false, {"repaint"}, FieldAfter::Empty},
                      ButtonCase{"fifth_fills_at_random", 4, false, {"repaint"}, FieldAfter::Refilled},
                      ButtonCase{"before_the_first_is_none", -1, true, {}, FieldAfter::Same},
                      ButtonCase{"after_the_last_is_none", 5, true, {}, FieldAfter::Same}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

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

// ---- resting: a running animation whose field steps to itself disarms its
// timer until something changes the field

namespace {

enum class Field { LoneRedCell, Empty, Block };

void put(Field field)
{
    Leeren(A);
    Leeren(B);
    if (field == Field::LoneRedCell)
        A[1][1] = 7;
    else if (field == Field::Block)
        putBlock(A);
}

void select(FormHandlers& handlers, int col, int row)
{
    bool canSelect = true;
    handlers.SpielfeldSelectCell(col, row, canSelect);
}

}  // namespace

struct TickCase {
    const char* name;
    bool running;
    Field field;
    Steps steps;
    bool resting;
};

class TickRest : public HandlersTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickRest, AStepThatGivesBackItsFieldRestsARunningAnimation)
{
    const TickCase& c = GetParam();
    controls.enabled = controls.armed = c.running;
    put(c.field);
    const Raum before = copyOf(A);
    Raum shown{};
    controls.onRepaint = [&] { Kopieren(A, shown); };
    handlers.Auswerten();
    EXPECT_EQ(controls.steps, c.steps);
    EXPECT_EQ(handlers.resting(), c.resting);
    EXPECT_EQ(controls.enabled, c.running) << "resting leaves the animation on";
    EXPECT_EQ(controls.armed, c.running && !c.resting);
    // The step itself is the same, resting or not.
    EXPECT_TRUE(same(shown, before));
    EXPECT_TRUE(same(A, stepped(before)));
    EXPECT_TRUE(same(B, A));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TickRest,
    ::testing::Values(TickCase{"running_start_field", true, Field::LoneRedCell, {"repaint", "rest"}, true},
                      TickCase{"running_empty_field", true, Field::Empty, {"repaint", "rest"}, true},
                      TickCase{"running_changing_field", true, Field::Block, {"repaint"}, false},
                      TickCase{"stopped_start_field", false, Field::LoneRedCell, {"repaint"}, false},
                      TickCase{"stopped_empty_field", false, Field::Empty, {"repaint"}, false}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

struct RestCase {
    const char* name;
    std::function<void(FormHandlers&)> act;
    Steps steps;
    bool resting;
    bool running;
};

// From a start field that has rested after its first tick.
class WhileResting : public HandlersTest, public ::testing::WithParamInterface<RestCase> {
protected:
    void SetUp() override
    {
        HandlersTest::SetUp();
        put(Field::LoneRedCell);
        handlers.Auswerten();
        ASSERT_TRUE(handlers.resting());
        controls.steps.clear();
    }
};

TEST_P(WhileResting, WhatChangesTheFieldWakesTheTimer)
{
    const RestCase& c = GetParam();
    c.act(handlers);
    EXPECT_EQ(controls.steps, c.steps);
    EXPECT_EQ(handlers.resting(), c.resting);
    EXPECT_EQ(controls.enabled, c.running);
    EXPECT_EQ(controls.armed, c.running && !c.resting);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WhileResting,
    ::testing::Values(
        RestCase{"marking_a_black_cell", [](FormHandlers& h) { select(h, 41, 6); }, {"wake"}, false, true},
        RestCase{"marking_the_red_cell_changes_nothing", [](FormHandlers& h) { select(h, 0, 0); }, {}, true, true},
        RestCase{"leer", [](FormHandlers& h) { h.btnLeerClick(); }, {"repaint", "wake"}, false, true},
        RestCase{"zufall", [](FormHandlers& h) { h.btnZufallClick(); }, {"repaint", "wake"}, false, true},
        RestCase{"start_changes_nothing", [](FormHandlers& h) { h.btnStartClick(); }, {}, true, true},
        RestCase{"a_step_gives_the_same_field", [](FormHandlers& h) { h.Auswerten(); }, {"repaint"}, true, true},
        RestCase{"stopp", [](FormHandlers& h) { h.btnStoppClick(); }, {"disable", "repaint"}, false, false},
        RestCase{"close", [](FormHandlers& h) { h.FormClose(); }, {"disable"}, false, false}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

TEST_F(HandlersTest, StartAfterARestedStoppRestsAgainAfterOneTick)
{
    put(Field::LoneRedCell);
    handlers.Auswerten();
    handlers.btnStoppClick();
    handlers.btnStartClick();
    handlers.Auswerten();
    EXPECT_EQ(controls.steps, (Steps{"repaint", "rest", "disable", "repaint", "enable", "repaint", "rest"}));
    EXPECT_TRUE(handlers.resting());
}

namespace {

// A timer on a clock of its own, in ms: while armed it ticks every period,
// counted from the moment it was armed. A program that never rests is the
// same timer ignoring rest and wake.
class ClockControls final : public FormControls {
public:
    static constexpr int period = 40;

    explicit ClockControls(bool rests) : rests_(rests) {}

    bool animationEnabled() const override { return enabled_; }
    void enableAnimation() override
    {
        enabled_ = true;
        nextTick_ = now_ + period;
    }
    void disableAnimation() override
    {
        enabled_ = false;
        nextTick_ = never;
    }
    void restAnimation() override
    {
        if (rests_)
            nextTick_ = never;
    }
    void wakeAnimation() override
    {
        if (rests_)
            nextTick_ = now_ + period;
    }
    void repaintGridNow() override
    {
        // The picture a person sees: each distinct one once.
        if (pictures.empty() || !same(pictures.back(), A))
            pictures.push_back(copyOf(A));
    }

    // Every tick due until `t`, then the clock stands at `t`.
    void runUntil(int t, FormHandlers& handlers)
    {
        while (nextTick_ <= t) {
            now_ = nextTick_;
            nextTick_ += period;
            ticks.push_back(now_);
            handlers.Auswerten();
        }
        now_ = t;
    }

    std::vector<int> ticks;
    std::vector<Raum> pictures;

private:
    static constexpr int never = 1 << 30;
    bool rests_;
    bool enabled_ = false;
    int now_ = 0;
    int nextTick_ = never;
};

struct TimedCommand {
    int at;
    std::function<void(FormHandlers&)> act;
};

void markRowOfThree(FormHandlers& h)  // settles after ten steps
{
    for (int col = 8; col <= 10; ++col)
        select(h, col, 9);
}

void markBlockOfNine(FormHandlers& h)  // never settles: two fields in turn
{
    for (int col = 8; col <= 10; ++col)
        for (int row = 8; row <= 10; ++row)
            select(h, col, row);
}

// A session as a user might have it; the times are chosen so that a program
// with and one without rest make the same number of steps between two
// commands (a wake shifts the ticks by less than a period).
const std::vector<TimedCommand> session = {
    {1013, markRowOfThree},
    {2017, [](FormHandlers& h) { h.btnLeerClick(); }},
    {2500, markBlockOfNine},
    {2990, [](FormHandlers& h) { h.btnStoppClick(); }},
    {3010, [](FormHandlers& h) { h.btnStartClick(); }},
    {3203, [](FormHandlers& h) { h.Auswerten(); }},  // "Nächster Zeittakt"
    {3500, [](FormHandlers& h) { h.btnLeerClick(); }},
    {3620, [](FormHandlers& h) { h.Auswerten(); }},
    {3700, [](FormHandlers& h) { select(h, 41, 6); }},
    {3750, [](FormHandlers& h) { select(h, 41, 6); }},  // red already
};
constexpr int sessionEnd = 4000;

struct SessionRun {
    std::vector<int> ticks;
    std::vector<Raum> pictures;
    Raum last;
    bool resting;
};

SessionRun runSession(bool rests)
{
    ClockControls clock(rests);
    FormHandlers handlers(clock);
    // As the window comes up: the timer armed at 0, the fields clear, the
    // grid's first cell marked.
    clock.enableAnimation();
    Leeren(A);
    Leeren(B);
    select(handlers, 0, 0);
    for (const TimedCommand& command : session) {
        clock.runUntil(command.at, handlers);
        command.act(handlers);
    }
    clock.runUntil(sessionEnd, handlers);
    return {clock.ticks, clock.pictures, copyOf(A), handlers.resting()};
}

std::vector<int> every40(int first, int count)
{
    std::vector<int> times;
    for (int i = 0; i < count; ++i)
        times.push_back(first + 40 * i);
    return times;
}

std::vector<int> joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

// Over a whole session the program that rests shows the same pictures in the
// same order as one that never rests, and its timer keeps every rule: no
// tick at rest, the first a full period after the change that ends a rest
// and every period from there, Start after Stopp a full period from the
// click, Start while running and a step at rest changing nothing.
TEST_F(HandlersTest, ASessionWithRestsLooksLikeOneWithout)
{
    const SessionRun resting = runSession(true);
    const SessionRun busy = runSession(false);

    EXPECT_EQ(resting.ticks, joined({{40},                // the start field rests at once
                                     every40(1053, 11),   // the row settles on the 11th step
                                     {2057},              // the cleared field rests
                                     every40(2540, 12),   // the block, until Stopp
                                     every40(3050, 12),   // Start: a full period on; Leer leaves it
                                     {3530},              // so its first tick finds the empty field
                                     {3740}}));           // the mark on black: one tick
    EXPECT_EQ(busy.ticks.size(), std::size_t(2990 / 40 + (sessionEnd - 3010) / 40));

    ASSERT_EQ(resting.pictures.size(), busy.pictures.size());
    for (std::size_t i = 0; i < busy.pictures.size(); ++i)
        EXPECT_TRUE(same(resting.pictures[i], busy.pictures[i])) << "picture " << i;
    EXPECT_TRUE(same(resting.last, busy.last));
    EXPECT_TRUE(resting.resting);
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
