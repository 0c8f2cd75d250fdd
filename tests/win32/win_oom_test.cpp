// Out of memory while the rings are built: what was built is freed, a
// message box says so in German, and the main routine returns 1. Linked
// with a node allocation that fails when asked to.
#include <string>

#include "failing_nodes.h"
#include "program.h"
#include "umain.h"

#include <gtest/gtest.h>

using namespace tavrin;
using namespace tavrin::win32;

namespace {

struct Seen {
    bool box = false;
    bool formLeft = false;  // a main window still there while the box shows
    std::wstring text;
    std::wstring caption;
};
Seen seen;

BOOL CALLBACK noteMessageBox(HWND hwnd, LPARAM)
{
    wchar_t name[16];
    GetClassNameW(hwnd, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(hwnd))
        return TRUE;
    wchar_t text[256] = {};
    wchar_t caption[64] = {};
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);  // the box's static text
    GetWindowTextW(hwnd, caption, 64);
    seen.box = true;
    seen.text = text;
    seen.caption = caption;
    seen.formLeft = FindWindowW(TfrmMain::className, nullptr) != nullptr;
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// Answers the message box, or closes the main window when it comes up.
void CALLBACK answer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), noteMessageBox, 0);
    const HWND form = FindWindowW(TfrmMain::className, nullptr);
    if (form && IsWindowVisible(form))
        PostMessageW(form, WM_CLOSE, 0, 0);
}

int runAnswered()
{
    seen = Seen{};
    const UINT_PTR answerer = SetTimer(nullptr, 0, 20, answer);
    const int status = runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
    KillTimer(nullptr, answerer);
    return status;
}

}  // namespace

// Node k of 104 (80 on the X ring, then 24 on the Y ring) cannot be had.
class OutOfMemoryTest : public ::testing::TestWithParam<int> {};

TEST_P(OutOfMemoryTest, RemovesTheWindowShowsTheGermanMessageAndReturnsOne)
{
    failing_nodes::failAt(GetParam());
    const int status = runAnswered();
    const int tried = failing_nodes::tried();
    failing_nodes::failAt(0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(tried, GetParam());
    EXPECT_TRUE(seen.box);
    EXPECT_EQ(seen.text, L"Nicht genügend Arbeitsspeicher: tavrin kann nicht starten.");
    EXPECT_EQ(seen.caption, L"tavrin");
    EXPECT_FALSE(seen.formLeft) << "the half-built window is gone before the message shows";
    EXPECT_EQ(FindWindowW(TfrmMain::className, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Nodes, OutOfMemoryTest, ::testing::Values(1, 80, 81, 104));

// With every node to be had, the same program comes up and closes with 0.
TEST(EnoughMemoryTest, ProgramRunsAndEndsWithStatusZero)
{
    failing_nodes::failAt(0);
    EXPECT_EQ(runAnswered(), 0);
    EXPECT_FALSE(seen.box);
    EXPECT_EQ(failing_nodes::tried(), 104);
}
