// Screen readers call the grid's providers from threads of their own; the
// calls are carried to the window's thread. Here a second thread calls in
// while the window's thread is busy, with the wait cut short: the caller
// gets an error, and nothing is written into what it gave the call once it
// has gone back - neither while the work is still running, nor when work
// that never began would start late. And a provider whose window handle
// has come to name another window gets no answer from that window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "msaagrid.h"
#include "readermodel.h"
#include "uiagrid.h"
#include "windowthread.h"

using namespace tavrin;
using namespace tavrin::win32;

namespace {

constexpr UINT shortWaitMs = 200;

// A grid that takes its time to find itself on the screen, on a window
// that carries calls over as the grid's does.
class SlowGrid final : public reader::GridAccess {
public:
    grid::Cell currentCell() const override { return {3, 4}; }
    bool gridFocused() const override { return false; }
    void focusGrid() override {}
    void chooseCell(grid::Cell) override {}
    Point clientOriginOnScreen() const override
    {
        ++placed;
        Sleep(busyMs);
        return {100, 200};
    }
    mutable std::atomic<int> placed{0};
    DWORD busyMs = 0;
};

LRESULT CALLBACK callWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RUNONWINDOWTHREAD)
        return runWindowThreadCall(lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Another program's window, or one of ours that knows nothing of these
// calls: whatever it is sent, DefWindowProc answers 0.
std::atomic<int> strangerMessages{0};
LRESULT CALLBACK strangerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RUNONWINDOWTHREAD)
        ++strangerMessages;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND makeWindow(const wchar_t* className, WNDPROC procedure)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowW(className, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

HWND makeCallWindow()
{
    const HWND hwnd = makeWindow(L"tavrinCallTest", callWindowProc);
    takeWindowThreadCalls(hwnd);
    return hwnd;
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
    static constexpr LONG untouched = -12345;
    LONG left = untouched, top = untouched, width = untouched, height = untouched;
    UiaRect rect{untouched, untouched, untouched, untouched};
    BSTR name = nullptr;
    VARIANT value;
    HRESULT result = S_OK;
    std::atomic<bool> returned{false};
    Outs() { VariantInit(&value); }
    // A provider empties the rectangle before it asks; an answer that came
    // late would fill it.
    bool rectEmpty() const { return rect.left == 0 && rect.top == 0 && rect.width == 0 && rect.height == 0; }
};

VARIANT childVariant(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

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
        stopTakingWindowThreadCalls(hwnd_);
        DestroyWindow(hwnd_);
        CoUninitialize();
    }

    SlowGrid grid_;
    std::unique_ptr<reader::GridReader> model_;
    HWND hwnd_ = nullptr;
};

}  // namespace

// The window's thread is still placing the cell when the caller stops
// waiting: the caller gets the error, its out-parameters stay as it left
// them, and the late result is let go without a trace.
TEST_F(WindowThreadCallTest, AnAnswerTooLateWritesNothing)
{
    grid_.busyMs = 3 * shortWaitMs;
    auto* msaa = new MsaaGrid(*model_, hwnd_);
    auto* uia = new UiaGrid(*model_, hwnd_);
    IRawElementProviderSimple* cell = uia->cellProvider(0);
    auto outs = std::make_unique<Outs>();
    IRawElementProviderFragment* fragment = nullptr;
    ASSERT_EQ(cell->QueryInterface(__uuidof(IRawElementProviderFragment), reinterpret_cast<void**>(&fragment)), S_OK);
    std::thread reader([&] {
        outs->result = msaa->accLocation(&outs->left, &outs->top, &outs->width, &outs->height, childVariant(1));
        const HRESULT second = fragment->get_BoundingRectangle(&outs->rect);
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
    EXPECT_EQ(outs->left, Outs::untouched);
    EXPECT_EQ(outs->width, Outs::untouched);
    EXPECT_TRUE(outs->rectEmpty());
    fragment->Release();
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
        outs->result = uia->get_BoundingRectangle(&outs->rect);
        outs->returned = true;
    });
    // Busy, not answering messages, until the caller has given up.
    const ULONGLONG deadline = GetTickCount64() + 10 * shortWaitMs;
    while (!outs->returned && GetTickCount64() < deadline)
        Sleep(10);
    reader.join();
    EXPECT_EQ(outs->result, HRESULT(0x80040201));  // UIA_E_ELEMENTNOTAVAILABLE
    pumpUntil([] { return false; }, 2 * shortWaitMs);
    EXPECT_EQ(grid_.placed, 0);
    EXPECT_TRUE(outs->rectEmpty());

    // In time, the same call is answered.
    outs->returned = false;
    std::thread again([&] {
        outs->result = uia->get_BoundingRectangle(&outs->rect);
        outs->returned = true;
    });
    pumpUntil([&] { return outs->returned.load(); }, 10 * shortWaitMs);
    again.join();
    EXPECT_EQ(outs->result, S_OK);
    EXPECT_EQ(outs->rect.left, 100);
    EXPECT_EQ(outs->rect.top, 200);
    EXPECT_EQ(outs->rect.width, 805);
    EXPECT_EQ(outs->rect.height, 484);
    cell->Release();
    uia->disconnect();
    uia->Release();
}

// The providers' window handle now names another window: one that knows
// nothing of these calls, or one marked as taking them whose procedure
// leaves the message to DefWindowProc (as when the handle came to name a
// new window between the check and the message). Either way the caller gets
// the error and its out-parameters stay as it left them; the first is not
// even sent the private message.
TEST_F(WindowThreadCallTest, AHandleThatNamesAnotherWindowAnswersNothing)
{
    struct Case {
        const char* what;
        bool marked;
        int messages;
    };
    for (const Case c : {Case{"a window that takes no calls", false, 0}, Case{"a marked window of another kind", true, 1}}) {
        SCOPED_TRACE(c.what);
        const HWND stranger = makeWindow(L"tavrinStrangerTest", strangerWindowProc);
        ASSERT_NE(stranger, nullptr);
        if (c.marked)
            takeWindowThreadCalls(stranger);
        strangerMessages = 0;
        auto* msaa = new MsaaGrid(*model_, stranger);
        auto* uia = new UiaGrid(*model_, stranger);
        auto outs = std::make_unique<Outs>();
        HRESULT fromUia = S_OK;
        std::thread reader([&] {
            outs->result = msaa->accLocation(&outs->left, &outs->top, &outs->width, &outs->height, childVariant(1));
            fromUia = uia->get_BoundingRectangle(&outs->rect);
            outs->returned = true;
        });
        pumpUntil([&] { return outs->returned.load(); }, 10 * shortWaitMs);
        reader.join();
        EXPECT_EQ(outs->result, RPC_E_DISCONNECTED);
        EXPECT_EQ(fromUia, HRESULT(0x80040201));  // UIA_E_ELEMENTNOTAVAILABLE
        EXPECT_EQ(outs->left, Outs::untouched);
        EXPECT_TRUE(outs->rectEmpty());
        EXPECT_EQ(strangerMessages, c.messages * 2);
        EXPECT_EQ(grid_.placed, 0);
        uia->disconnect();
        uia->Release();
        msaa->disconnect();
        msaa->Release();
        stopTakingWindowThreadCalls(stranger);
        DestroyWindow(stranger);
    }
}
