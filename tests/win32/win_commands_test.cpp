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

}  // namespace

using TimerTest = NewFormTest;

// The timer runs from the window's creation and steps the field.
TEST_F(TimerTest, TicksFromCreationStepTheField)
{
    EXPECT_TRUE(form().animationRunning());
    EXPECT_TRUE(tickDue(hwnd()));
    fillA(15);  // a uniform field steps to all 0
    EXPECT_TRUE(pumpUntil(form(), [] { return fieldIs(0); }));
}

using AnimationTest = FormTest;

// Start while running leaves the timer alone: a tick already due stays due.
// Setting the timer anew (what Start must not do) would start its period
// again and drop it.
TEST_F(AnimationTest, StartWhileRunningKeepsTheRhythm)
{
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

namespace {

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
    while (times.size() < count) {
        MSG msg;
        while (times.size() < count && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == form.handle() && msg.wParam == TfrmMain::tmrAnimation)
                times.push_back(nowMs());
            if (msg.message != WM_QUIT)
                handleMessage(form, msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_ALLINPUT);
    }
    return times;
}

}  // namespace

// The form's own timer (not one the test sets) ticks every 40 ms. A busy
// machine makes a tick late, never early, and the next one then comes on
// the timer's beat again: so the shortest gap still shows the period, and
// 25 gaps never span less than 24 periods.
TEST_F(AnimationTest, TheFormsOwnTimerTicksEvery40Ms)
{
    // Set by the form itself, whatever an earlier test set.
    click(layout::btnStopp);
    click(layout::btnStart);
    constexpr std::size_t gaps = 25;
    const std::vector<double> times = tickTimes(form(), gaps + 1);
    ASSERT_EQ(times.size(), gaps + 1) << "the form's timer did not tick 26 times within 10 s";
    double shortest = 1e9;
    std::string all;
    for (std::size_t i = 1; i < times.size(); ++i) {
        shortest = std::min(shortest, times[i] - times[i - 1]);
        all += std::to_string(int(times[i] - times[i - 1] + 0.5)) + " ";
    }
    const double span = times.back() - times.front();
    EXPECT_LT(shortest, 60.0) << "ticks too far apart; gaps in ms: " << all;
    EXPECT_GT(span, 24 * 40.0 - 5) << "ticks too close together; gaps in ms: " << all;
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
