// The keyboard in the window: Tab order, arrows among the buttons, Enter on
// release, Space, access letters wherever the focus is, Esc, and the
// keyboard cues.
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

using KeysTest = FormTest;

// ---- focus

// Backwards with Shift held.
class TabTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TabTest, TabCyclesThroughTheButtonsThenTheGrid)
{
    std::vector<HWND> stops;
    for (int i = 0; i < layout::buttonCount; ++i)
        stops.push_back(button(i));
    stops.push_back(grid());
    if (GetParam())
        std::reverse(stops.begin() + 1, stops.end());
    const HeldKeys held = GetParam() ? HeldKeys{VK_SHIFT} : HeldKeys{};
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        typeKey(VK_TAB);
        pump();
        EXPECT_EQ(GetFocus(), stops[i % stops.size()]) << "after " << i << " Tabs";
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, TabTest, ::testing::Values(false, true));

// Away to another top-level window and back, as Alt+Tab does: the control
// that had the focus has it again (Windows itself would give it to the
// frame, and Enter, Space and the arrows would do nothing). Activated in
// process, so that it needs no window manager under Wine. The other window
// lives as long as the suite: closing a window under Wine takes seconds.
class ReactivationTest : public FormTest, public ::testing::WithParamInterface<int> {
public:
    static void TearDownTestSuite()
    {
        if (other_)
            DestroyWindow(other_);
        other_ = nullptr;
        FormTest::TearDownTestSuite();
    }

protected:
    static HWND otherWindow()
    {
        if (!other_)
            other_ = CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                     100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        return other_;
    }

private:
    static HWND other_;
};

HWND ReactivationTest::other_ = nullptr;

TEST_P(ReactivationTest, FocusComesBackToTheControlThatHadIt)
{
    const int index = GetParam();
    const HWND control = index < layout::buttonCount ? button(index) : grid();
    SetFocus(control);
    pump();
    ASSERT_EQ(GetFocus(), control);
    const HWND other = otherWindow();
    ASSERT_NE(other, nullptr);

    SetActiveWindow(other);
    pump();
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_NE(GetFocus(), control) << "the other window did not take the focus";

    SetActiveWindow(hwnd());
    pump();
    EXPECT_EQ(GetActiveWindow(), hwnd());
    const HWND focus = GetFocus();
    EXPECT_EQ(focus, control) << (focus == hwnd() ? "the frame has the focus" : "another window has it");
}

// Each button but the first (which has the focus when the window comes up),
// and the grid.
INSTANTIATE_TEST_SUITE_P(Controls, ReactivationTest,
                         ::testing::Values(int(layout::btnStart), int(layout::btnLeer), int(layout::buttonCount)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param < layout::buttonCount ? layout::buttons[info.param].name
                                                                                 : "Spielfeld");
                         });

struct ArrowCase {
    int from;
    UINT key;
    int to;
};

class ArrowTest : public FormTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, ArrowsMoveAmongTheButtonsOnly)
{
    SetFocus(button(GetParam().from));
    typeKey(GetParam().key);
    pump();
    EXPECT_EQ(GetFocus(), button(GetParam().to));
}

INSTANTIATE_TEST_SUITE_P(Keys, ArrowTest,
                         ::testing::Values(ArrowCase{layout::btnNext, VK_RIGHT, layout::btnStart},
                                           ArrowCase{layout::btnStart, VK_DOWN, layout::btnStopp},
                                           ArrowCase{layout::btnStopp, VK_LEFT, layout::btnStart},
                                           ArrowCase{layout::btnLeer, VK_UP, layout::btnStopp},
                                           ArrowCase{layout::btnNext, VK_LEFT, layout::btnZufall},
                                           ArrowCase{layout::btnNext, VK_UP, layout::btnZufall},
                                           ArrowCase{layout::btnZufall, VK_RIGHT, layout::btnNext},
                                           ArrowCase{layout::btnZufall, VK_DOWN, layout::btnNext}));

// ---- clicking

// What each button does, seen from outside: set up so that its click shows.
struct Effect {
    void (*prepare)();
    bool (*happened)();
};

bool fieldIs(int state)
{
    return std::all_of(std::begin(A.bytes), std::end(A.bytes), [state](S cell) { return cell == state; });
}

class ClickTest : public FormTest {
protected:
    static const Effect effects[layout::buttonCount];

    void prepare(int button)
    {
        stopAnimation();
        if (button == layout::btnStopp)
            click(layout::btnStart);
        effects[button].prepare();
        pump();
        ASSERT_FALSE(effects[button].happened()) << "button " << button;
    }
    static bool happened(int button) { return effects[button].happened(); }
};

const Effect ClickTest::effects[layout::buttonCount] = {
    {[] { fillA(15); }, [] { return fieldIs(0); }},  // a uniform field steps to 0
    {[] {}, [] { return form().animationRunning(); }},
    {[] {}, [] { return !form().animationRunning(); }},
    {[] { fillA(3); }, [] { return fieldIs(0); }},
    {[] { fillA(0); }, [] { return !fieldIs(0); }},
};

class ButtonKeyTest : public ClickTest, public ::testing::WithParamInterface<int> {};

// Enter pushes the focused button on key-down and clicks it on release.
TEST_P(ButtonKeyTest, EnterClicksTheFocusedButtonOnRelease)
{
    prepare(GetParam());
    SetFocus(button(GetParam()));
    postKey(VK_RETURN, true);
    pump();
    EXPECT_FALSE(happened(GetParam())) << "clicked on key-down";
    EXPECT_TRUE(Button_GetState(button(GetParam())) & BST_PUSHED);
    postKey(VK_RETURN, false);
    pump();
    EXPECT_TRUE(happened(GetParam()));
    EXPECT_FALSE(Button_GetState(button(GetParam())) & BST_PUSHED);
    EXPECT_EQ(GetFocus(), button(GetParam()));
}

// Space, as the native button handles it.
TEST_P(ButtonKeyTest, SpaceClicksTheFocusedButton)
{
    prepare(GetParam());
    SetFocus(button(GetParam()));
    postKey(VK_SPACE, true);
    pump();
    EXPECT_FALSE(happened(GetParam())) << "clicked on key-down";
    postKey(VK_SPACE, false);
    pump();
    EXPECT_TRUE(happened(GetParam()));
    EXPECT_EQ(GetFocus(), button(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonKeyTest, ::testing::Range(0, int(layout::buttonCount)));

// The access letter, typed in either case, with or without Alt, while the
// grid or another button has the focus: the button is clicked, the focus
// stays.
class AccessLetterTest : public ClickTest,
                         public ::testing::WithParamInterface<std::tuple<int, bool, bool, bool>> {};

TEST_P(AccessLetterTest, LetterClicksItsButtonWhereverTheFocusIs)
{
    const auto [index, upper, alt, onGrid] = GetParam();
    prepare(index);
    const HWND focus = onGrid ? grid() : button((index + 2) % layout::buttonCount);
    SetFocus(focus);
    const UINT letter = UINT(layout::accessLetter(layout::buttons[index].caption));
    {
        const HeldKeys held = upper && alt ? HeldKeys{VK_SHIFT, VK_MENU}
                              : upper      ? HeldKeys{VK_SHIFT}
                              : alt        ? HeldKeys{VK_MENU}
                                           : HeldKeys{};
        typeKey(letter, alt);
        pump();
    }
    EXPECT_TRUE(happened(index));
    EXPECT_EQ(GetFocus(), focus);
}

INSTANTIATE_TEST_SUITE_P(Letters, AccessLetterTest,
                         ::testing::Combine(::testing::Range(0, int(layout::buttonCount)), ::testing::Bool(),
                                            ::testing::Bool(), ::testing::Bool()));

// With the grid focused, Enter and Space do nothing; neither does a letter
// of no button, nor Esc anywhere.
class InertKeyTest : public FormTest, public ::testing::WithParamInterface<std::tuple<UINT, bool>> {};

TEST_P(InertKeyTest, KeyDoesNothing)
{
    const auto [key, onGrid] = GetParam();
    stopAnimation();
    fillA(3);
    const HWND focus = onGrid ? grid() : button(layout::btnLeer);
    SetFocus(focus);
    typeKey(key);
    pump();
    EXPECT_TRUE(fieldIs(3));
    EXPECT_FALSE(form().animationRunning());
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_TRUE(IsWindow(hwnd()));
}

INSTANTIATE_TEST_SUITE_P(Keys, InertKeyTest,
                         ::testing::Values(std::tuple<UINT, bool>{VK_RETURN, true},
                                           std::tuple<UINT, bool>{VK_SPACE, true},
                                           std::tuple<UINT, bool>{'Q', true}, std::tuple<UINT, bool>{'Q', false},
                                           std::tuple<UINT, bool>{VK_ESCAPE, true},
                                           std::tuple<UINT, bool>{VK_ESCAPE, false}));

// Enter pressed on one button and released on another clicks neither.
TEST_F(KeysTest, EnterReleasedAfterTheFocusMovedClicksNothing)
{
    SetFocus(button(layout::btnStopp));
    postKey(VK_RETURN, true);
    typeKey(VK_TAB);
    postKey(VK_RETURN, false);
    pump();
    EXPECT_EQ(GetFocus(), button(layout::btnLeer));
    EXPECT_TRUE(form().animationRunning());
    EXPECT_FALSE(Button_GetState(button(layout::btnStopp)) & BST_PUSHED);
}

// Records the wParam of every message of one kind a window gets while it
// lives.
class MessageRecorder {
public:
    MessageRecorder(HWND hwnd, UINT message) : hwnd_(hwnd), message_(message)
    {
        current_ = this;
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageRecorder::windowProc)));
    }
    ~MessageRecorder()
    {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        current_ = nullptr;
    }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<WPARAM> seen;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == current_->message_)
            current_->seen.push_back(wParam);
        return CallWindowProcW(current_->original_, hwnd, message, wParam, lParam);
    }

    static MessageRecorder* current_;
    HWND hwnd_;
    UINT message_;
    WNDPROC original_;
};

MessageRecorder* MessageRecorder::current_ = nullptr;

// Enter held down pushes once and clicks once, on the release.
TEST_F(KeysTest, EnterHeldDownClicksOnce)
{
    MessageRecorder clicks(form().pnlBottom, WM_COMMAND);
    SetFocus(button(layout::btnLeer));
    postKey(VK_RETURN, true);
    for (int i = 0; i < 3; ++i)
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1 | LPARAM(1) << 30);  // key repeat
    pump();
    EXPECT_TRUE(clicks.seen.empty());
    postKey(VK_RETURN, false);
    pump();
    const int id = TfrmMain::firstButtonId + layout::btnLeer;
    EXPECT_EQ(clicks.seen, (std::vector<WPARAM>{MAKEWPARAM(id, BN_CLICKED)}));
    EXPECT_FALSE(Button_GetState(button(layout::btnLeer)) & BST_PUSHED);
}

// Access letters and focus rectangles are asked to show from the first Alt
// or Tab on (the requests the window sends itself; Wine shows the cues
// always, so their effect cannot be seen there).
TEST_F(KeysTest, AltAndTabShowTheKeyboardCues)
{
    MessageRecorder requests(hwnd(), WM_CHANGEUISTATE);
    postKey(VK_MENU, true, true);
    pump();
    EXPECT_EQ(requests.seen, (std::vector<WPARAM>{MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL)}));
    requests.seen.clear();
    typeKey(VK_TAB);
    pump();
    EXPECT_EQ(requests.seen, (std::vector<WPARAM>{MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS)}));
    EXPECT_EQ(SendMessageW(button(layout::btnStart), WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL, 0);
}
