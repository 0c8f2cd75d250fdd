// The main window's layout as Windows sees it: place, frame, window menu,
// panel, buttons, grid, tab order, and the button face.
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buttonfont.h"
#include "umain.h"
#include "widetext.h"
#include "win_helpers.h"
#include "wintypes.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

namespace {

Rect childRect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return toRect(r);
}

Rect clientOnScreen(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    return toRect(r);
}

std::wstring textOf(HWND hwnd)
{
    wchar_t text[128];
    GetWindowTextW(hwnd, text, 128);
    return text;
}

std::wstring classOf(HWND hwnd)
{
    wchar_t name[64];
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring shownCaption(const char* caption)
{
    std::wstring shown = widen(caption);
    shown.erase(std::remove(shown.begin(), shown.end(), L'&'), shown.end());
    return shown;
}

}  // namespace

using LayoutTest = FormTest;

TEST_F(LayoutTest, ClientAreaLiesAtItsPlaceWithItsSize)
{
    // The test screen has room for it.
    ASSERT_TRUE(workAreaAt(layout::clientTopLeft).contains(Rect{0, 0, 1960, 800}));
    EXPECT_EQ(clientOnScreen(hwnd()), (Rect{698, 142, 1236, 621}));
    EXPECT_EQ(textOf(hwnd()), L"tavrin");
    EXPECT_EQ(classOf(hwnd()), L"tavrin.TfrmMain.FFB5B8C6-A495-47DC-9F91-57378684EC07");
    // The child windows' classes are tavrin's own too: screen readers show them.
    EXPECT_EQ(classOf(grid()), L"tavrin.TDrawGrid");
    EXPECT_EQ(classOf(GetDlgItem(hwnd(), TfrmMain::panelId)), L"tavrin.TPanel");
}

TEST_F(LayoutTest, DialogFrameWithCaptionAndCloseBoxOnly)
{
    const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(GetMenu(hwnd()), nullptr);
}

TEST_F(LayoutTest, WindowMenuOffersMoveAndCloseOnly)
{
    const HMENU menu = GetSystemMenu(hwnd(), FALSE);
    std::vector<UINT> commands;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (!(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR))
            commands.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(commands, (std::vector<UINT>{SC_MOVE, SC_CLOSE}));
}

TEST_F(LayoutTest, FormAndPanelInTheFaceColour)
{
    const Picture formPicture = printClient(hwnd());
    const Picture panelPicture = printClient(form().pnlBottom);
    for (const POINT p : {POINT{1000, 100}, POINT{900, 540}, POINT{0, 568}})
        EXPECT_EQ(formPicture.at(p.x, p.y), systemColour(COLOR_BTNFACE)) << p.x << ", " << p.y;
    for (const POINT p : {POINT{0, 0}, POINT{600, 20}, POINT{1235, 51}})
        EXPECT_EQ(panelPicture.at(p.x, p.y), systemColour(COLOR_BTNFACE)) << p.x << ", " << p.y;
}

TEST_F(LayoutTest, PanelAlongTheBottomHoldsTheButtons)
{
    const HWND panel = form().pnlBottom;
    EXPECT_EQ(GetParent(panel), hwnd());
    EXPECT_EQ(childRect(panel), layout::panel);
    EXPECT_TRUE(GetWindowLongPtrW(panel, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    EXPECT_FALSE(GetWindowLongPtrW(panel, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(LayoutTest, GridHasASunkenEdgeAroundItsCells)
{
    EXPECT_EQ(GetParent(grid()), hwnd());
    EXPECT_EQ(childRect(grid()), layout::grid);
    RECT client;
    GetClientRect(grid(), &client);
    EXPECT_EQ(toRect(client).size(), grid::clientSize);
    EXPECT_TRUE(GetWindowLongPtrW(grid(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const LONG_PTR style = GetWindowLongPtrW(grid(), GWL_STYLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_FALSE(style & (WS_BORDER | WS_VSCROLL | WS_HSCROLL));
}

class ButtonLayoutTest : public FormTest, public ::testing::WithParamInterface<int> {};

TEST_P(ButtonLayoutTest, NativePushButtonAtItsPlace)
{
    const layout::Button& entry = layout::buttons[GetParam()];
    const HWND b = button(GetParam());
    EXPECT_EQ(classOf(b), L"Button");
    EXPECT_EQ(GetParent(b), form().pnlBottom);
    EXPECT_EQ(childRect(b), entry.geometry);
    EXPECT_EQ(textOf(b), widen(entry.caption));  // "&" kept for the access letter
    const LONG_PTR style = GetWindowLongPtrW(b, GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ(GetDlgCtrlID(b), TfrmMain::firstButtonId + GetParam());
}

// The caption as the button shows it, in the font it really uses, leaves
// room on both sides.
TEST_P(ButtonLayoutTest, CaptionFitsWithMargins)
{
    const layout::Button& entry = layout::buttons[GetParam()];
    const HWND b = button(GetParam());
    const HFONT font = GetWindowFont(b);
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(b);
    const HGDIOBJ previous = SelectObject(dc, font);
    const std::wstring shown = shownCaption(entry.caption);
    SIZE extent{};
    GetTextExtentPoint32W(dc, shown.c_str(), int(shown.size()), &extent);
    wchar_t face[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(b, dc);
    RecordProperty("face", std::string(face, face + lstrlenW(face)));
    RecordProperty("extent", int(extent.cx));
    EXPECT_LE(extent.cx + 2 * CaptionMargin, entry.geometry.width) << "face " << std::string(face, face + lstrlenW(face));
    EXPECT_GT(extent.cx, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonLayoutTest, ::testing::Range(0, int(layout::buttonCount)));

// The DPI this run's system reports: the standard 96, or what the run asked
// Wine for (TAVRIN_WINE_DPI).
int dpiOfThisRun()
{
    wchar_t asked[16];
    const DWORD length = GetEnvironmentVariableW(L"TAVRIN_WINE_DPI", asked, 16);
    return length > 0 && length < 16 ? _wtoi(asked) : 96;
}

// The run really has the DPI it is meant to: otherwise the runs at other
// DPIs would check nothing.
TEST_F(LayoutTest, SystemReportsTheDpiOfTheRun)
{
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), dpiOfThisRun());
    ReleaseDC(nullptr, dc);
}

// The font is the first installed face of the list in which the captions
// fit at its size in standard pixels, whatever the DPI (Windows scales the
// window as a whole, so the face must fit the buttons' standard size), and
// the system really uses that face (no stand-in).
TEST_F(LayoutTest, ButtonFaceIsTheFirstInstalledThatFitsInStandardPixels)
{
    constexpr int standardDpi = 96;
    HDC dc = GetDC(nullptr);
    const FaceChoice* expected = nullptr;
    for (const FaceChoice& choice : buttonFaces) {
        if (!faceInstalled(dc, choice.face))
            continue;
        LOGFONTW wanted{};
        wanted.lfHeight = -MulDiv(choice.pointSize, standardDpi, 72);
        lstrcpynW(wanted.lfFaceName, choice.face, LF_FACESIZE);
        const HFONT font = CreateFontIndirectW(&wanted);
        const HGDIOBJ previous = SelectObject(dc, font);
        const bool fits = widestCaption(dc) + 2 * CaptionMargin <= layout::buttons[0].geometry.width;
        SelectObject(dc, previous);
        DeleteObject(font);
        if (fits) {
            expected = &choice;
            break;
        }
    }
    ASSERT_NE(expected, nullptr) << "no face of the list fits";

    LOGFONTW used{};
    GetObjectW(GetWindowFont(button(layout::btnNext)), sizeof used, &used);
    EXPECT_STREQ(used.lfFaceName, expected->face);
    EXPECT_EQ(used.lfHeight, -MulDiv(expected->pointSize, standardDpi, 72));
    const HGDIOBJ previous = SelectObject(dc, GetWindowFont(button(layout::btnNext)));
    wchar_t face[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(face, expected->face);
    for (int i = 1; i < layout::buttonCount; ++i)
        EXPECT_EQ(GetWindowFont(button(i)), GetWindowFont(button(layout::btnNext)));
}

// Under Wine, where no Windows face is installed, the face is Liberation
// Sans Narrow at 9 pt, 12 standard pixels, at every DPI; its widest caption,
// "Nächster Zeittakt", keeps 5 pixels or more on each side.
TEST_F(LayoutTest, UnderWineTheFaceIsLiberationSansNarrowTwelvePixelsHigh)
{
    LOGFONTW used{};
    GetObjectW(GetWindowFont(button(layout::btnNext)), sizeof used, &used);
    EXPECT_STREQ(used.lfFaceName, L"Liberation Sans Narrow");
    EXPECT_EQ(used.lfHeight, -12);
    HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, GetWindowFont(button(layout::btnNext)));
    const std::wstring longest = L"N\u00e4chster Zeittakt";
    SIZE extent{};
    GetTextExtentPoint32W(dc, longest.c_str(), int(longest.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    EXPECT_GE(89 - extent.cx, 2 * 5) << "extent " << extent.cx;
}

// The fallback, the system's message font, in standard pixels too: Wine's
// is 8 pt, 11 pixels at 96 DPI, and stays so at any DPI.
TEST_F(LayoutTest, MessageFontFallbackIsInStandardPixels)
{
    const HFONT font = createMessageFont();
    ASSERT_NE(font, nullptr);
    LOGFONTW made{};
    GetObjectW(font, sizeof made, &made);
    DeleteObject(font);
    EXPECT_EQ(made.lfHeight, -11);
}

TEST_F(LayoutTest, FirstButtonHasTheFocus)
{
    EXPECT_EQ(GetFocus(), button(layout::btnNext));
}

// The dialog manager's own order (z-order) is the tab order too: the
// buttons, then the grid.
TEST_F(LayoutTest, TabStopsInZOrderAreTheTabOrder)
{
    std::vector<HWND> order;
    for (int i = 0; i < layout::buttonCount; ++i)
        order.push_back(button(i));
    order.push_back(grid());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(GetNextDlgTabItem(hwnd(), order[i], FALSE), order[(i + 1) % order.size()]) << i;
}

// Placement in a work area too small for the window at its place: moved
// just enough to lie inside, or onto the area's top-left corner when it
// cannot fit at all.
enum class Moved { Not, LeftToRightEdge, UpToBottomEdge, ToTopLeft };

struct WorkAreaCase {
    RECT workArea;
    Moved moved;
};

class PlacementTest : public ::testing::TestWithParam<WorkAreaCase> {};

TEST_P(PlacementTest, ClientAreaKeptInTheWorkArea)
{
    const RECT work = GetParam().workArea;
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const Rect client = clientPlacement(toRect(work), style, WS_EX_DLGMODALFRAME);
    RECT frame = toRECT(client);
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);

    EXPECT_EQ(client.size(), layout::clientSize);
    switch (GetParam().moved) {
    case Moved::Not: EXPECT_EQ(client.topLeft(), layout::clientTopLeft); break;
    case Moved::LeftToRightEdge:
        EXPECT_EQ(frame.right, work.right);
        EXPECT_EQ(client.top, layout::clientTopLeft.y);
        break;
    case Moved::UpToBottomEdge:
        EXPECT_EQ(frame.bottom, work.bottom);
        EXPECT_EQ(client.left, layout::clientTopLeft.x);
        break;
    case Moved::ToTopLeft:
        EXPECT_EQ(frame.left, work.left);
        EXPECT_EQ(frame.top, work.top);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(WorkAreas, PlacementTest,
                         ::testing::Values(WorkAreaCase{{0, 0, 2000, 1000}, Moved::Not},
                                           WorkAreaCase{{0, 0, 1950, 800}, Moved::Not},
                                           WorkAreaCase{{0, 0, 1280, 1000}, Moved::LeftToRightEdge},
                                           WorkAreaCase{{0, 0, 2000, 720}, Moved::UpToBottomEdge},
                                           WorkAreaCase{{100, 50, 1100, 600}, Moved::ToTopLeft}));
