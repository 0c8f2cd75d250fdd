// A stand-in for a program with a top-level window of a given class: for
// tavrin's own class in a program that is not tavrin, for another program's
// "TfrmMain", or, copied over tavrin.exe, for a tavrin that will not end, an
// older tavrin whose window has another class, or (its window hidden) a
// tavrin running in another user's session, out of this desktop's sight.
//   window_stand_in <window class> closes|ignores-close|hidden
// A console program: it says on stdout when its window is up and each time
// it is asked to close, so that a test knows whether anyone asked. It runs
// until its window closes or it is killed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool ignoresClose = false;

LRESULT CALLBACK standInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        std::puts("asked to close");
        std::fflush(stdout);
        if (ignoresClose)
            return 0;  // what a hung or refusing program amounts to
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "closes") != 0 && std::strcmp(argv[2], "ignores-close") != 0 &&
                      std::strcmp(argv[2], "hidden") != 0)) {
        std::fputs("usage: window_stand_in <window class> closes|ignores-close|hidden\n", stderr);
        return 2;
    }
    const std::string name = argv[1];
    const std::wstring className(name.begin(), name.end());  // ASCII
    ignoresClose = std::strcmp(argv[2], "ignores-close") == 0;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = standInProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, className.c_str(), L"a window of another program", WS_OVERLAPPEDWINDOW,
                                        100, 100, 400, 200, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    if (std::strcmp(argv[2], "hidden") != 0)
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
