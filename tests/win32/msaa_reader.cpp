// A screen reader's view of a running tavrin.exe, from a process of its
// own, through MSAA only: it finds the grid's window, reads the table and
// the names of all 1920 cells, then listens out of context for the focus
// and selection events the grid raises and names the cell each one is for.
// msaa_reader_test.py starts both programs (tavrin.exe first) and moves the current cell with
// real X input; this program says what it read and heard, one line each:
//   table <role> <child count> <name>
//   names <cells named as expected> <first wrong name, or -> <seconds>
//   grid <x> <y>                        (the grid's client area on screen)
//   heard focus|selection <child id> <name>
//   reviewed <child id> <name> <the grid focused: 1 or 0>
//   marked <child id> <name>
// Once it has heard a selection of child <last> (its argument), and a
// second more, it reviews an unmarked cell as a reader following its review
// cursor with the focus does (accSelect TAKEFOCUS), which must mark
// nothing, then marks the next cell with its default action, and ends.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND grid = nullptr;
LONG lastChild = 0;
ULONGLONG endAt = 0;

std::string utf8(const wchar_t* text)
{
    if (!text)
        return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

VARIANT child(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string nameOf(IAccessible* object, const VARIANT& which)
{
    BSTR name = nullptr;
    if (FAILED(object->get_accName(which, &name)))
        return "(failed)";
    std::string out = utf8(name);
    SysFreeString(name);
    return out;
}

void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG childId, DWORD, DWORD)
{
    if (hwnd != grid || object != OBJID_CLIENT)
        return;
    IAccessible* accessible = nullptr;
    VARIANT which;
    VariantInit(&which);
    std::string name = "(no object)";
    if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, DWORD(object), DWORD(childId), &accessible, &which))) {
        name = nameOf(accessible, which);
        accessible->Release();
    }
    say(std::string("heard ") + (event == EVENT_OBJECT_FOCUS ? "focus " : "selection ") + std::to_string(childId) +
        " " + name);
    if (event == EVENT_OBJECT_SELECTION && childId == lastChild)
        endAt = GetTickCount64() + 1000;
}

// The grid of the one tavrin window on this desktop.
HWND findGrid()
{
    const HWND form = FindWindowW(L"tavrin.TfrmMain.FFB5B8C6-A495-47DC-9F91-57378684EC07", nullptr);
    return form && IsWindowVisible(form) ? FindWindowExW(form, nullptr, L"tavrin.TDrawGrid", nullptr) : nullptr;
}

// Whether the grid has the keyboard focus of its thread.
bool gridFocused(HWND hwnd)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) && info.hwndFocus == hwnd;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: msaa_reader <last child id>\n", stderr);
        return 2;
    }
    lastChild = std::strtol(argv[1], nullptr, 10);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const ULONGLONG giveUp = GetTickCount64() + 30000;
    while (!(grid = findGrid()) && GetTickCount64() < giveUp)
        Sleep(50);
    if (!grid) {
        say("no grid window");
        return 1;
    }
    IAccessible* table = nullptr;
    if (FAILED(AccessibleObjectFromWindow(grid, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&table))) ||
        !table) {
        say("no accessible object");
        return 1;
    }
    VARIANT role;
    VariantInit(&role);
    table->get_accRole(child(CHILDID_SELF), &role);
    LONG count = 0;
    table->get_accChildCount(&count);
    say("table " + std::to_string(role.vt == VT_I4 ? role.lVal : -1) + " " + std::to_string(count) + " " +
        nameOf(table, child(CHILDID_SELF)));

    // The start field: the top-left cell marked red, every other one black.
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int right = 0;
    std::string firstWrong = "-";
    for (LONG id = 1; id <= count; ++id) {
        const LONG col = (id - 1) % 80 + 1, row = (id - 1) / 80 + 1;
        const std::string expected = "Spalte " + std::to_string(col) + ", Zeile " + std::to_string(row) + ": " +
                                     (id == 1 ? "rot" : "schwarz");
        const std::string name = nameOf(table, child(id));
        if (name == expected)
            ++right;
        else if (firstWrong == "-")
            firstWrong = "'" + name + "'";
    }
    QueryPerformanceCounter(&end);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    say("names " + std::to_string(right) + " " + firstWrong + " " + seconds);

    DWORD process = 0;
    GetWindowThreadProcessId(grid, &process);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION, nullptr, onWinEvent,
                                               process, 0, WINEVENT_OUTOFCONTEXT);
    POINT origin{0, 0};
    ClientToScreen(grid, &origin);
    say("grid " + std::to_string(origin.x) + " " + std::to_string(origin.y));

    // Out-of-context events come through this thread's message queue.
    const ULONGLONG listenUntil = GetTickCount64() + 60000;
    while (GetTickCount64() < listenUntil && (!endAt || GetTickCount64() < endAt)) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    UnhookWinEvent(hook);

    if (endAt) {
        // Spalte 12 and 13 of Zeile 3 (child ids count from 1): unmarked so far.
        const LONG reviewed = 2 * 80 + 11 + 1, marked = reviewed + 1;
        table->accSelect(SELFLAG_TAKEFOCUS, child(reviewed));
        say("reviewed " + std::to_string(reviewed) + " " + nameOf(table, child(reviewed)) + " " +
            (gridFocused(grid) ? "1" : "0"));
        table->accDoDefaultAction(child(marked));
        say("marked " + std::to_string(marked) + " " + nameOf(table, child(marked)));
    }
    table->Release();
    CoUninitialize();
    return endAt ? 0 : 1;
}
