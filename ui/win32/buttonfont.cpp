/*
 * Picks the button bar's font by measuring. createButtonFont goes through buttonFaces in order,
 * skips faces that are not installed, and takes the first in which widestCaption fits the room in
 * a button. If none does, createMessageFont supplies the font.
 */
#include "buttonfont.h"

#include <algorithm>
#include <string>

#include "formlayout.h"
#include "widetext.h"

namespace tavrin::win32 {

namespace {

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough.
    return 0;
}

std::wstring withoutAmpersand(const std::wstring& caption)
{
    // "&Stop" becomes "Stop" and "&&" becomes "&"; a lone "&" at the end stays.
    std::wstring shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

HFONT createFont(const FaceChoice& choice)
{
    LOGFONTW font{};
    // A negative height asks for the character height without internal leading. At 96 DPI, 9 pt
    // gives -12 and 8 pt, rounded, -11.
    font.lfHeight = -MulDiv(choice.pointSize, StandardDpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, choice.face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

}  // namespace

bool faceInstalled(HDC dc, const wchar_t* face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

int widestCaption(HDC dc)
{
    int widest = 0;
    for (const layout::Button& button : layout::buttons) {
        const std::wstring shown = withoutAmpersand(widen(button.caption));
        SIZE extent{};
        GetTextExtentPoint32W(dc, shown.c_str(), int(shown.size()), &extent);
        widest = std::max(widest, int(extent.cx));
    }
    return widest;
}

HFONT createButtonFont()
{
    HDC dc = GetDC(nullptr);
    HFONT chosen = nullptr;
    // The first button's width stands for all of them.
    const int room = layout::buttons[0].geometry.width - 2 * CaptionMargin;
    for (const FaceChoice& choice : buttonFaces) {
        if (!faceInstalled(dc, choice.face))
            continue;
        HFONT font = createFont(choice);
        const HGDIOBJ previous = SelectObject(dc, font);
        const bool fits = widestCaption(dc) <= room;
        // A font must not be deleted while it is selected, so the old one goes back before
        // DeleteObject below.
        SelectObject(dc, previous);
        if (fits) {
            chosen = font;
            break;
        }
        DeleteObject(font);
    }
    ReleaseDC(nullptr, dc);
    return chosen ? chosen : createMessageFont();
}

HFONT createMessageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // Made for the DPI the system reports, which is the standard one unless
    // the program is handed the real one.
    HDC dc = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // A height of -24 reported at 192 DPI becomes -12 at 96.
    if (systemDpi > 0)
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, StandardDpi, systemDpi);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace tavrin::win32
