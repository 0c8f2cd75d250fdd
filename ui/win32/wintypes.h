// Conversions between the shared rules' rectangles and colours and GDI's.
#pragma once

#include <windows.h>

#include "geometry.h"
#include "palette.h"

namespace tavrin::win32 {

constexpr RECT toRECT(const Rect& r) { return {r.left, r.top, r.right(), r.bottom()}; }
constexpr Rect toRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// GDI's COLORREF is 0x00BBGGRR.
constexpr palette::Rgb toRgb(COLORREF c)
{
    return palette::Rgb(GetRValue(c)) << 16 | palette::Rgb(GetGValue(c)) << 8 | GetBValue(c);
}
constexpr COLORREF toColorref(palette::Rgb c) { return RGB(palette::red(c), palette::green(c), palette::blue(c)); }

}  // namespace tavrin::win32
