/*
 * Matches typed characters to the access letters in the button captions, and moves a client
 * rectangle into the available area.
 */
#include "formlayout.h"

#include <algorithm>

namespace tavrin::layout {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

char accessLetter(const char* caption)
{
    for (const char* c = caption; *c; ++c) {
        if (*c != '&')
            continue;
        ++c;  // "&&" stands for a plain ampersand
        if (*c == '\0')
            break;
        if (*c != '&')
            return upper(*c);
    }
    return '\0';
}

int buttonForLetter(char32_t typed)
{
    // Zero is refused because accessLetter returns it for a caption without a letter.
    if (typed >= 0x80 || typed == 0)
        return -1;
    const char letter = upper(char(typed));
    for (int i = 0; i < buttonCount; ++i)
        if (accessLetter(buttons[i].caption) == letter)
            return i;
    return -1;
}

Rect fitClientRect(Rect client, Rect available)
{
    // The area's left edge is applied last, so it wins when the client is too wide. A width of
    // 1236 at 698 in an area from 0 to 1920 gives 684.
    const int left = std::max(available.left, std::min(client.left, available.right() - client.width));
    const int top = std::max(available.top, std::min(client.top, available.bottom() - client.height));
    return {left, top, client.width, client.height};
}

}  // namespace tavrin::layout
