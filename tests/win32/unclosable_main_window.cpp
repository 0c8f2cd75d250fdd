// A stand-in for a tavrin that will not end: a top-level window of tavrin's
// main window class that ignores WM_CLOSE. A console program, so that it can
// say on stdout when its window is there; it runs until it is killed.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK ignoringCloseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;  // what a hung or refusing program amounts to
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ignoringCloseProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TfrmMain";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, L"TfrmMain", L"tavrin that will not close", WS_OVERLAPPEDWINDOW,
                                        100, 100, 400, 200, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    std::printf("window %p\n", static_cast<void*>(window));
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
