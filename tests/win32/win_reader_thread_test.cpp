// Screen readers call the grid's providers from threads of their own; the
// calls are carried to the window's thread. Here a second thread calls in
// while the window's thread is busy, with the wait cut short: the caller
// gets an error, and nothing is written into what it gave the call once it
// has gone back - neither while the work is still running, nor when work
// that never began would start late.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "msaagrid.h"
#include "readermodel.h"
#include "uiagrid.h"
#include "windowthread.h"

using namespace tavrin;
using namespace tavrin::win32;

namespace {

constexpr UINT shortWaitMs = 200;

// A grid whose naming takes its time, on a window that carries calls over
// as the grid's does.
class SlowGrid final : public reader::GridAccess {
public:
    grid::Cell currentCell() const override { return {3, 4}; }
    bool gridFocused() const override { return false; }
    void focusGrid() override {}
    void chooseCell(grid::Cell) override {}
    Point clientOriginOnScreen() const override { return {100, 200}; }
    std::string cellName(grid::Cell) const override
    {
        ++named;
        Sleep(busyMs);
        return "Spalte 1, Zeile 1: schwarz";
    }
    mutable std::atomic<int> named{0};
    DWORD busyMs = 0;
};

LRESULT CALLBACK callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RUNONWINDOWTHREAD)
        return runWindowThreadCall(lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeCallWindow()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = callWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"tavrinCallTest";
    RegisterClassW(&windowClass);
    return CreateWindowW(L"tavrinCallTest", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Messages, sent ones included, handled until done() holds or the time is up.
template <typename Done>
void pumpUntil(Done done, DWORD ms)
{
    const ULONGLONG deadline = GetTickCount64() + ms;
    while (!done() && GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT | QS_SENDMESSAGE);
    }
}

// What the caller handed the call: a heap block that outlives the call,
// so that a late write into it can be seen.
struct Outs {
    BSTR name = nullptr;
    VARIANT value;
    HRESULT result = S_OK;
    std::atomic<bool> returned{false};
    Outs() { VariantInit(&value); }
};

class WindowThreadCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        setWindowThreadTimeoutMs(shortWaitMs);
        hwnd_ = makeCallWindow();
        ASSERT_NE(hwnd_, nullptr);
        model_ = std::make_unique<reader::GridReader>(grid_);
    }
    void TearDown() override
    {
        setWindowThreadTimeoutMs(5000);
        DestroyWindow(hwnd_);
        CoUninitialize();
    }

    SlowGrid grid_;
    std::unique_ptr<reader::GridReader> model_;
    HWND hwnd_ = nullptr;
};

}  // namespace

// The window's thread is still naming the cell when the caller stops
// waiting: the caller gets the error, its out-parameters stay as it left
// them, and the late result is let go without a trace.
TEST_F(WindowThreadCallTest, AnAnswerTooLateWritesNothing)
{
    grid_.busyMs = 3 * shortWaitMs;
    auto* msaa = new MsaaGrid(*model_, hwnd_);
    auto* uia = new UiaGrid(*model_, hwnd_);
    IRawElementProviderSimple* cell = uia->cellProvider(0);
    auto outs = std::make_unique<Outs>();
    std::thread reader([&] {
        VARIANT first;
        VariantInit(&first);
        first.vt = VT_I4;
        first.lVal = 1;
        outs->result = msaa->get_accName(first, &outs->name);
        const HRESULT second = cell->GetPropertyValue(UIA_NamePropertyId, &outs->value);
        if (SUCCEEDED(outs->result))
            outs->result = second;
        outs->returned = true;
    });
    pumpUntil([&] { return outs->returned.load(); }, 10 * shortWaitMs);
    reader.join();
    // Both calls ran into the wait's end while the window's thread was busy.
    EXPECT_TRUE(FAILED(outs->result));
    // The window's thread finishes its work after the caller has gone.
    pumpUntil([] { return false; }, 4 * shortWaitMs);
    EXPECT_EQ(outs->name, nullptr);
    EXPECT_EQ(outs->value.vt, VT_EMPTY);
    cell->Release();
    uia->disconnect();
    uia->Release();
    msaa->disconnect();
    msaa->Release();
}

// The window's thread is busy with something else the whole time: the
// call is dropped, and does not run when the thread comes back to its
// messages.
TEST_F(WindowThreadCallTest, WorkNotBegunInTimeNeverRuns)
{
    auto* uia = new UiaGrid(*model_, hwnd_);
    IRawElementProviderSimple* cell = uia->cellProvider(0);
    auto outs = std::make_unique<Outs>();
    std::thread reader([&] {
        outs->result = cell->GetPropertyValue(UIA_NamePropertyId, &outs->value);
        outs->returned = true;
    });
    // Busy, not answering messages, until the caller has given up.
    const ULONGLONG deadline = GetTickCount64() + 10 * shortWaitMs;
    while (!outs->returned && GetTickCount64() < deadline)
        Sleep(10);
    reader.join();
    EXPECT_EQ(outs->result, HRESULT(0x80040201));  // UIA_E_ELEMENTNOTAVAILABLE
    pumpUntil([] { return false; }, 2 * shortWaitMs);
    EXPECT_EQ(grid_.named, 0);
    EXPECT_EQ(outs->value.vt, VT_EMPTY);

    // In time, the same call is answered.
    outs->returned = false;
    std::thread again([&] {
        outs->result = cell->GetPropertyValue(UIA_NamePropertyId, &outs->value);
        outs->returned = true;
    });
    pumpUntil([&] { return outs->returned.load(); }, 10 * shortWaitMs);
    again.join();
    EXPECT_EQ(outs->result, S_OK);
    ASSERT_EQ(outs->value.vt, VT_BSTR);
    EXPECT_STREQ(outs->value.bstrVal, L"Spalte 1, Zeile 1: schwarz");
    VariantClear(&outs->value);
    cell->Release();
    uia->disconnect();
    uia->Release();
}
