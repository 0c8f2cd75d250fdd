// The button bar's window: a plain area in the face colour that holds the
// buttons and passes their notifications on to the form.
#pragma once

#include <windows.h>

#include "geometry.h"

namespace tavrin::win32 {

namespace panel {

constexpr wchar_t className[] = L"tavrin.TPanel";
void registerClass(HINSTANCE instance);
HWND create(HWND parent, int id, const Rect& geometry);

}  // namespace panel

}  // namespace tavrin::win32
