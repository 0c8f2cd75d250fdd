// What the in-process tests of the Win32 window share: a shown main window,
// the program's own message loop step to pump it, keys and clicks as the
// window receives them, and its pixels read back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "formlayout.h"
#include "gridgeometry.h"
#include "palette.h"
#include "umain.h"

namespace wintest {

using tavrin::win32::TfrmMain;

// 0x00RRGGBB pixels of a window's client area.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

// Painted through WM_PRINTCLIENT into a picture of the client area's size.
Picture printClient(HWND hwnd);
// What the window shows on screen now.
Picture screenOf(HWND hwnd);

// A colour of the system's, as GetSysColor gives it.
tavrin::palette::Rgb systemColour(int index);
// A cell state's colour as a person should see it (the tests' own table).
tavrin::palette::Rgb stateColour(int state);

// Every message waiting, through the program's own loop step; WM_QUIT is
// dropped (each closed window posts one).
void pump(TfrmMain& form);
// Pumps until done() holds, waiting for messages in between; false when the
// deadline passes first.
bool pumpUntil(TfrmMain& form, const std::function<bool()>& done, DWORD timeoutMs = 5000);

// A key as the keyboard delivers it, posted to the window with the focus.
void postKey(UINT vk, bool down, bool alt = false);
// Down and up.
void typeKey(UINT vk, bool alt = false);

// Keys held down in this thread's keyboard state while it lives.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256];
};

// The state of grid cell (col, row) in A.
int stateAt(int col, int row);
void fillA(int state);

// A main window created and shown as the program does it, with the message
// loop run until it is idle; closed by the destructor if still open.
std::unique_ptr<TfrmMain> showNewForm();
void closeForm(std::unique_ptr<TfrmMain>& form);

// Tests on one main window per suite (closing a window under Wine without a
// window manager takes two seconds): each test starts with the animation
// running, an empty field and the focus on the first button.
class FormTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static TfrmMain& form() { return *form_; }
    static HWND hwnd() { return form_->handle(); }
    static HWND button(int index) { return form_->buttons[index]; }
    static HWND grid() { return form_->Spielfeld.handle(); }
    static void pump() { wintest::pump(*form_); }
    // The button's click notification, as the mouse sends it.
    static void click(int index);
    static void stopAnimation();
    // A point of the grid's client area on the screen.
    static POINT gridToScreen(int x, int y);

    static std::unique_ptr<TfrmMain> form_;
};

// A screen reader's side of the window: COM on the test's thread, as a
// client has it, and the field standing still.
class ClientFormTest : public FormTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
};

// Text from Windows as UTF-8, to compare with the texts the tests write
// out; "(null)" for none.
std::string utf8(const wchar_t* text);

// Tests that need a window of their own, as it comes up.
class NewFormTest : public FormTest {
public:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

protected:
    void SetUp() override { form_ = showNewForm(); }
    void TearDown() override { closeForm(form_); }
};

}  // namespace wintest
