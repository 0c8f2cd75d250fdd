/*
 * Captures a window's client area as pixels, feeds messages and key states to the form, and
 * creates and closes the one form that a test suite shares. Both captures fill the same kind of
 * memory bitmap, from the window's own drawing or from the screen. Posted keys take effect only
 * when a pump removes them and passes them to the program's handleMessage, while clicks are sent
 * and are finished on return.
 */
#include "win_helpers.h"

#include <objbase.h>
#include <windowsx.h>

#include <cstring>

#include "expected_colours.h"
#include "program.h"
#include "unittavrin.h"
#include "wintypes.h"

namespace wintest {

namespace {

// A 32-bit top-down DIB section of the client area's size in a memory DC.
class ClientPicture {
public:
    explicit ClientPicture(HWND hwnd)
    {
        RECT client;
        GetClientRect(hwnd, &client);
        picture_.width = client.right;
        picture_.height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture_.width;
        // A negative height puts the top row first, and 32-bit rows have no padding, so pixel (x,
        // y) is at y * width + x.
        info.bmiHeader.biHeight = -picture_.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        // A colour nothing paints, so that unpainted pixels show.
        std::fill_n(bits_, std::size_t(picture_.width * picture_.height), 0x00123456u);
    }
    ~ClientPicture()
    {
        // GDI does not delete a bitmap still selected into a DC, so the old one goes back first.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Picture take()
    {
        // GDI may batch drawing calls; they must be finished before the bits are read directly.
        GdiFlush();
        picture_.pixels.assign(bits_, bits_ + picture_.width * picture_.height);
        // The top byte carries no colour, so it is cleared to let pixels compare by colour alone:
        // 0xFF0000FF becomes 0x0000FF.
        for (std::uint32_t& p : picture_.pixels)
            p &= 0xFFFFFF;
        return picture_;
    }

private:
    Picture picture_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    std::uint32_t* bits_ = nullptr;
};

LPARAM keyData(UINT vk, bool down, bool alt)
{
    // Repeat count 1 in the low word, the scan code from bit 16.
    LPARAM data = 1 | LPARAM(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    if (alt)
        data |= LPARAM(1) << 29;
    // Bits 30 and 31 mark a release: the key was down before and is now going up.
    if (!down)
        data |= LPARAM(3) << 30;
    return data;
}

}  // namespace

Picture printClient(HWND hwnd)
{
    ClientPicture picture(hwnd);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.dc()), PRF_CLIENT);
    return picture.take();
}

Picture screenOf(HWND hwnd)
{
    // Copies what is already shown without asking for a repaint, so pending paints must be pumped
    // first.
    ClientPicture picture(hwnd);
    HDC screen = GetDC(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    BitBlt(picture.dc(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, screen);
    return picture.take();
}

tavrin::palette::Rgb systemColour(int index) { return tavrin::win32::toRgb(GetSysColor(index)); }
tavrin::palette::Rgb stateColour(int state) { return expected::stateColour[state]; }

void pump(TfrmMain& form)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT is removed and dropped, so closing one form does not end the work on the next.
        if (msg.message != WM_QUIT)
            tavrin::win32::handleMessage(form, msg);
    }
}

bool pumpUntil(TfrmMain& form, const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // Pumping comes before the check, so the condition is tested at least once even with a
        // timeout of 0.
        pump(form);
        if (done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_ALLINPUT);
    }
}

void postKey(UINT vk, bool down, bool alt)
{
    // Windows reports F10 as a system key even without Alt.
    const UINT message = alt || vk == VK_F10 ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    PostMessageW(GetFocus(), message, vk, keyData(vk, down, alt));
}

void typeKey(UINT vk, bool alt)
{
    postKey(vk, true, alt);
    postKey(vk, false, alt);
}

HeldKeys::HeldKeys(std::initializer_list<int> keys)
{
    GetKeyboardState(saved_);
    BYTE state[256];
    std::memcpy(state, saved_, sizeof state);
    // The high bit means "down". Only this thread's key table changes, and the destructor puts
    // back the whole saved table.
    for (const int key : keys)
        state[key] |= 0x80;
    SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(saved_); }

// Field cells start at index 1, so cell (0, 0) is A[1][1].
int stateAt(int col, int row) { return tavrin::A[col + 1][row + 1]; }

void fillA(int state)
{
    for (std::uint8_t& cell : tavrin::A.bytes)
        cell = std::uint8_t(state);
}

std::unique_ptr<TfrmMain> showNewForm()
{
    // A window class name can be registered only once per process, however many forms follow.
    static const bool registered = [] {
        TfrmMain::registerClasses(GetModuleHandleW(nullptr));
        return true;
    }();
    (void)registered;
    auto form = std::make_unique<TfrmMain>();
    form->create();
    ShowWindow(form->handle(), SW_SHOWNORMAL);
    UpdateWindow(form->handle());
    pump(*form);
    return form;
}

void closeForm(std::unique_ptr<TfrmMain>& form)
{
    if (!form)
        return;
    if (form->handle())
        SendMessageW(form->handle(), WM_CLOSE, 0, 0);
    // The form must outlive this pump, which hands it the remaining messages and swallows the
    // WM_QUIT from closing.
    pump(*form);
    form.reset();
}

std::unique_ptr<TfrmMain> FormTest::form_;

void FormTest::SetUpTestSuite() { form_ = showNewForm(); }

void FormTest::TearDownTestSuite() { closeForm(form_); }

void FormTest::SetUp()
{
    // The previous test may have closed the shared form.
    if (!form_ || !form_->handle())
        form_ = showNewForm();
    if (GetCapture())
        ReleaseCapture();
    if (!form_->animationRunning())
        click(tavrin::layout::btnStart);
    click(tavrin::layout::btnLeer);
    SetFocus(button(tavrin::layout::btnNext));
    // This does not wait for the field to rest; a test that needs that pumps until resting().
    pump();
}

void FormTest::TearDown() { pump(); }

void FormTest::click(int index)
{
    const HWND control = button(index);
    FORWARD_WM_COMMAND(GetParent(control), GetDlgCtrlID(control), control, BN_CLICKED, SendMessageW);
}

void FormTest::stopAnimation()
{
    click(tavrin::layout::btnStopp);
    pump();
}

void ClientFormTest::SetUpTestSuite()
{
    // COM is initialised before the form exists and released only after it has closed.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    FormTest::SetUpTestSuite();
}

void ClientFormTest::TearDownTestSuite()
{
    FormTest::TearDownTestSuite();
    CoUninitialize();
}

void ClientFormTest::SetUp()
{
    FormTest::SetUp();
    stopAnimation();
}

std::string utf8(const wchar_t* text)
{
    if (!text)
        return "(null)";
    // The length -1 makes the size include the final zero: "abc" gives 4, and the string gets 3. A
    // failed conversion gives 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

POINT FormTest::gridToScreen(int x, int y)
{
    POINT p{x, y};
    ClientToScreen(grid(), &p);
    return p;
}

}  // namespace wintest
