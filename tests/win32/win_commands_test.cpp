// The timer's rhythm, and the ways the window closes: each runs FormClose
// and the program's main routine ends with status 0.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "program.h"
#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

namespace {

bool fieldIs(int state)
{
    return std::all_of(std::begin(A.bytes), std::end(A.bytes), [state](S cell) { return cell == state; });
}

// Waits, without handling it, until the window's tick is due; false when
// the deadline passes first.
bool tickDue(HWND hwnd, DWORD timeoutMs = 5000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    MSG msg;
    while (!PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE | PM_NOYIELD) ||
           msg.wParam != TfrmMain::tmrAnimation) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_TIMER);
    }
    return true;
}

bool tickPending(HWND hwnd)
{
    MSG msg;
    return PeekMessageW(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE | PM_NOYIELD) &&
           msg.wParam == TfrmMain::tmrAnimation;
}

// A clock in milliseconds finer than the system tick.
double nowMs()
{
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / perMs;
}

// Runs the program's own loop step until `count` of the window's animation
// ticks have come, noting when each came; fewer when the deadline passes.
std::vector<double> tickTimes(TfrmMain& form, std::size_t count, DWORD timeoutMs = 10000)
{
    std::vector<double> times;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (times.size() < count && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == form.handle() && msg.wParam == TfrmMain::tmrAnimation)
                times.push_back(nowMs());
            if (msg.message != WM_QUIT)
                handleMessage(form, msg);
        }
        // Not waiting on: the last tick may have put the field to rest.
        if (times.size() == count)
            break;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_ALLINPUT);
    }
    return times;
}

// Stopp, a 3 x 3 block of red cells, Start: that field alternates between two
// generations and never rests, so the timer goes on ticking.
void tickOnARedBlock(TfrmMain& form)
{
    form.btnStoppClick();
    fillA(0);
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            A[x][y] = 7;
    form.btnStartClick();
}

// What a period after `from` must show of the ticks at `times`: the first no
// earlier, the shortest gap the period (a busy machine makes a tick late,
// never early, and the next then comes on the timer's beat again), and the
// span at least one period fewer than the gaps.
void expectTheRhythm(const std::vector<double>& times, double from)
{
    ASSERT_GE(times.size(), 2u);
    double shortest = 1e9;
    std::string all = std::to_string(int(times.front() - from + 0.5)) + " | ";
    for (std::size_t i = 1; i < times.size(); ++i) {
        shortest = std::min(shortest, times[i] - times[i - 1]);
        all += std::to_string(int(times[i] - times[i - 1] + 0.5)) + " ";
    }
    const double span = times.back() - times.front();
    const double gaps = double(times.size() - 1);
    EXPECT_GT(times.front() - from, 40.0 - 5) << "first tick too early; in ms, first | gaps: " << all;
    EXPECT_LT(shortest, 60.0) << "ticks too far apart; in ms, first | gaps: " << all;
    EXPECT_GT(span, (gaps - 1) * 40.0 - 5) << "ticks too close together; in ms, first | gaps: " << all;
}

}  // namespace

using TimerTest = NewFormTest;

// The timer runs from the window's creation: its first tick steps the start
// field (only a step writes B), which gives back the same field, so from
// then on the field rests and no tick comes; a change wakes the timer, and
// its ticks step the changed field.
TEST_F(TimerTest, TicksFromCreationStepTheField)
{
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(pumpUntil(form(), [] { return B[1][1] == 7; }));
    EXPECT_TRUE(form().resting());
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(tickTimes(form(), 1, 10 * 40).empty()) << "a tick at rest";

    // Written behind the form's back, so it still rests; a uniform field
    // steps to all 0.
    fillA(7);
    A[80][24] = 0;
    click(layout::btnStart);  // running already: changes nothing
    bool canSelect = true;
    form().SpielfeldSelectCell(0, 0, canSelect);  // red already: changes nothing
    EXPECT_TRUE(tickTimes(form(), 1, 10 * 40).empty()) << "woken by what changed nothing";
    form().SpielfeldSelectCell(79, 23, canSelect);  // 0 to 7: a change, and a uniform field
    EXPECT_FALSE(form().resting());
    EXPECT_EQ(tickTimes(form(), 1).size(), 1u);
    EXPECT_TRUE(fieldIs(0));
    EXPECT_FALSE(form().resting());
    EXPECT_EQ(tickTimes(form(), 1).size(), 1u);
    EXPECT_TRUE(form().resting());
}

using AnimationTest = FormTest;

// Start while running leaves the timer alone: a tick already due stays due.
// Setting the timer anew (what Start must not do) would start its period
// again and drop it.
TEST_F(AnimationTest, StartWhileRunningKeepsTheRhythm)
{
    tickOnARedBlock(form());
    ASSERT_TRUE(form().animationRunning());
    ASSERT_TRUE(tickDue(hwnd()));
    click(layout::btnStart);
    EXPECT_TRUE(tickPending(hwnd()));
    EXPECT_TRUE(form().animationRunning());

    const ULONGLONG before = GetTickCount64();
    SetTimer(hwnd(), TfrmMain::tmrAnimation, layout::timerInterval, nullptr);
    const bool stillDue = tickPending(hwnd());
    // Only meaningful when the check came within one period.
    if (GetTickCount64() - before < ULONGLONG(layout::timerInterval) / 2) {
        EXPECT_FALSE(stillDue) << "this check cannot see a restarted period";
    }
}

// The form's own timer (not one the test sets) ticks every 40 ms, on a field
// that never rests.
TEST_F(AnimationTest, TheFormsOwnTimerTicksEvery40Ms)
{
    // Set by the form itself (Stopp, Start), whatever an earlier test set.
    const double started = nowMs();
    tickOnARedBlock(form());
    const std::vector<double> times = tickTimes(form(), 26);
    ASSERT_EQ(times.size(), 26u) << "the form's timer did not tick 26 times within 10 s";
    expectTheRhythm(times, started);
}

// At rest no tick comes and no timer is set; the animation still runs.
TEST_F(AnimationTest, AtRestNoTickComes)
{
    ASSERT_TRUE(pumpUntil(form(), [] { return form().resting(); }));  // the empty field
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(tickTimes(form(), 1, 10 * 40).empty()) << "a tick at rest";
    EXPECT_FALSE(KillTimer(hwnd(), TfrmMain::tmrAnimation)) << "a timer set at rest";
}

// What changes a resting field wakes the timer: its first tick a full period
// after the change, then every period, as after Start.
enum class Change { MarkByClick, MarkByDrag, Leer, Zufall };

class WakeTest : public FormTest, public ::testing::WithParamInterface<Change> {};

TEST_P(WakeTest, TheFirstTickAPeriodAfterTheChangeThenTheRhythm)
{
    ASSERT_TRUE(pumpUntil(form(), [] { return form().resting(); }));
    const double changed = nowMs();
    switch (GetParam()) {
    case Change::MarkByClick:
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 30));  // cell (1, 1)
        SendMessageW(grid(), WM_LBUTTONUP, 0, MAKELPARAM(15, 30));
        break;
    case Change::MarkByDrag:  // a 3 x 3 block of red cells, which never rests
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 165));
        for (int y : {165, 185, 205})
            for (int x : {85, 95, 105})
                SendMessageW(grid(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(grid(), WM_LBUTTONUP, 0, MAKELPARAM(105, 205));
        break;
    case Change::Leer: click(layout::btnLeer); break;
    case Change::Zufall: click(layout::btnZufall); break;
    }
    EXPECT_FALSE(form().resting());
    EXPECT_TRUE(form().animationRunning());
    if (GetParam() == Change::MarkByDrag) {
        const std::vector<double> times = tickTimes(form(), 26);
        ASSERT_EQ(times.size(), 26u);
        expectTheRhythm(times, changed);
    } else {
        const std::vector<double> times = tickTimes(form(), 1);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_GT(times.front() - changed, 40.0 - 5) << "the first tick too early";
    }
    // A lone red cell and an empty field rest after that tick.
    EXPECT_EQ(form().resting(), GetParam() == Change::MarkByClick || GetParam() == Change::Leer);
}

std::string changeName(const ::testing::TestParamInfo<Change>& info)
{
    static const char* const names[] = {"mark_by_click", "mark_by_drag", "leer", "zufall"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Changes, WakeTest,
                         ::testing::Values(Change::MarkByClick, Change::MarkByDrag, Change::Leer, Change::Zufall),
                         changeName);

// The mark the grid does not paint at once, on its current cell, shows with
// the tick that a mark at rest sets off, as it would with the next tick of
// a program that never rests.
TEST_F(AnimationTest, AMarkOnTheCurrentCellAtRestShowsWithTheNextTick)
{
    SetFocus(grid());  // the grid paints its current cell on gaining the focus, not on the click
    ASSERT_TRUE(pumpUntil(form(), [] { return form().resting(); }));
    const grid::Cell current = form().Spielfeld.current();
    const LPARAM centre = MAKELPARAM(current.col * grid::ColWidth + 5, current.row * grid::RowHeight + 10);
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageW(grid(), WM_LBUTTONUP, 0, centre);
    pump();
    ASSERT_EQ(stateAt(current.col, current.row), 7);
    const auto shownState = [current] {
        const Picture screen = screenOf(form().Spielfeld.handle());
        return screen.at(current.col * grid::ColWidth + 4, current.row * grid::RowHeight + 9);
    };
    EXPECT_EQ(shownState(), stateColour(0)) << "painted at once";
    ASSERT_EQ(tickTimes(form(), 1).size(), 1u);
    pump();
    EXPECT_EQ(shownState(), stateColour(7));
    EXPECT_TRUE(form().resting());
}

TEST_F(AnimationTest, StoppKillsTheTimerAndStartSetsItAgain)
{
    click(layout::btnStopp);
    EXPECT_FALSE(form().animationRunning());
    EXPECT_FALSE(KillTimer(hwnd(), TfrmMain::tmrAnimation)) << "no timer left to kill";
    EXPECT_FALSE(tickPending(hwnd()));
    click(layout::btnStart);
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(tickDue(hwnd()));
}

// ---- closing, through the program's own main routine and message loop

enum class CloseBy { CloseMessage, WindowMenu, AltF4, EndOfSession };

namespace {

CloseBy closeBy;
bool sawWindow;

void CALLBACK closeTheWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND form = FindWindowW(TfrmMain::className, nullptr);
    if (!form || !IsWindowVisible(form))
        return;
    KillTimer(nullptr, id);
    sawWindow = true;
    switch (closeBy) {
    case CloseBy::CloseMessage: PostMessageW(form, WM_CLOSE, 0, 0); break;
    case CloseBy::WindowMenu: PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case CloseBy::AltF4:
        PostMessageW(GetFocus(), WM_SYSKEYDOWN, VK_F4, 1 | LPARAM(1) << 29);
        PostMessageW(GetFocus(), WM_SYSKEYUP, VK_F4, 1 | LPARAM(1) << 29 | LPARAM(3) << 30);
        break;
    case CloseBy::EndOfSession:
        SendMessageW(form, WM_QUERYENDSESSION, 0, 0);
        SendMessageW(form, WM_ENDSESSION, TRUE, 0);
        break;
    }
}

}  // namespace

class CloseTest : public ::testing::TestWithParam<CloseBy> {};

TEST_P(CloseTest, ClosingEndsTheProgramWithStatusZero)
{
    closeBy = GetParam();
    sawWindow = false;
    const UINT_PTR closer = SetTimer(nullptr, 0, 20, closeTheWindow);
    const int status = runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    KillTimer(nullptr, closer);
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(FindWindowW(TfrmMain::className, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseBy::CloseMessage, CloseBy::WindowMenu, CloseBy::AltF4,
                                           CloseBy::EndOfSession));

// FormClose stops the timer before the rings go, so no step can run on
// freed rings: after the close no tick of the window is left.
TEST_F(TimerTest, CloseStopsTheTimerFirst)
{
    tickOnARedBlock(form());
    ASSERT_TRUE(tickDue(hwnd()));
    const HWND closed = hwnd();
    SendMessageW(closed, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(closed));
    EXPECT_FALSE(form().animationRunning());
    EXPECT_FALSE(tickPending(closed));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
}
