// Texts for the W functions: the program's UTF-8 texts as UTF-16.
#pragma once

#include <string>

namespace tavrin::win32 {

std::wstring widen(const char* utf8);

}  // namespace tavrin::win32
