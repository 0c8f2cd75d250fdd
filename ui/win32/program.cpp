#include "program.h"

#include <commctrl.h>
#include <objbase.h>

#include <iterator>
#include <memory>
#include <new>

#include "formlayout.h"
#include "umain.h"

namespace tavrin::win32 {

void handleMessage(TfrmMain& frmMain, MSG& msg)
{
    if (frmMain.preTranslateMessage(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void showOutOfMemory()
{
    // Converted on the stack: the heap has just run out.
    wchar_t text[128];
    wchar_t caption[32];
    MultiByteToWideChar(CP_UTF8, 0, layout::outOfMemoryMessage, -1, text, int(std::size(text)));
    MultiByteToWideChar(CP_UTF8, 0, layout::formCaption, -1, caption, int(std::size(caption)));
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

int runProgram(HINSTANCE instance, int showCommand)
{
    // A single-threaded apartment: screen readers' calls to the grid's
    // accessible object arrive through the message loop, on this thread.
    struct Apartment {
        const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ~Apartment()
        {
            if (SUCCEEDED(joined))
                CoUninitialize();
        }
    } apartment;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    TfrmMain::registerClasses(instance);

    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>();
        frmMain->create();
    } catch (const std::bad_alloc&) {
        // The half-built window is gone with its timer before the message
        // shows, so no step can run.
        frmMain.reset();
        showOutOfMemory();
        return 1;
    }
    ShowWindow(frmMain->handle(), showCommand);
    UpdateWindow(frmMain->handle());

    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        handleMessage(*frmMain, msg);
    }
    return int(msg.wParam);
}

}  // namespace tavrin::win32
