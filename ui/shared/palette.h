// The colour of each cell state, and its name for a screen reader.
#pragma once

#include <cstdint>

namespace tavrin::palette {

// 0x00RRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb stateColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000,  // black, maroon, green, olive
    0x000080, 0x800080, 0x008080, 0xFF0000,  // navy, purple, teal, red
    0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF,  // lime, yellow, blue, fuchsia
    0x00FFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0,  // aqua, money green, sky blue, cream
};

// UTF-8.
constexpr const char* stateColourNames[16] = {
    "schwarz", "dunkelrot", "grün",   "oliv",     "marineblau", "violett",    "blaugrün",   "rot",
    "hellgrün", "gelb",     "blau",   "magenta",  "türkis",     "mintgrün",   "himmelblau", "creme",
};

// The grid's lines.
constexpr Rgb silver = 0xC0C0C0;

constexpr int red(Rgb c) { return int(c >> 16 & 0xFF); }
constexpr int green(Rgb c) { return int(c >> 8 & 0xFF); }
constexpr int blue(Rgb c) { return int(c & 0xFF); }

}  // namespace tavrin::palette
