/*
 * Converts by calling MultiByteToWideChar twice, first to measure, then to write.
 */
#include "widetext.h"

#include <windows.h>

namespace tavrin::win32 {

std::wstring widen(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    // The length counts the terminator: 1 is an empty text, 0 a failure such as invalid UTF-8.
    if (length <= 1)
        return {};
    std::wstring text(std::size_t(length - 1), L'\0');
    // For "abc" length is 4: the fourth unit, a zero, lands on the string's own terminator.
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, text.data(), length);
    return text;
}

}  // namespace tavrin::win32
