// The colours a person should see, written out here rather than taken from
// the program's own tables: a test that compared the program with itself
// would catch nothing. Shared by the Linux and the Windows tests. 0xRRGGBB.
#pragma once

#include <cstdint>

namespace expected {

constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r << 16 | g << 8 | b); }

// The cell states 0..15.
constexpr std::uint32_t stateColour[16] = {
    rgb(0, 0, 0),       // black
    rgb(128, 0, 0),     // maroon
    rgb(0, 128, 0),     // green
    rgb(128, 128, 0),   // olive
    rgb(0, 0, 128),     // navy
    rgb(128, 0, 128),   // purple
    rgb(0, 128, 128),   // teal
    rgb(255, 0, 0),     // red
    rgb(0, 255, 0),     // lime
    rgb(255, 255, 0),   // yellow
    rgb(0, 0, 255),     // blue
    rgb(255, 0, 255),   // fuchsia
    rgb(0, 255, 255),   // aqua
    rgb(192, 220, 192), // money green
    rgb(166, 202, 240), // sky blue
    rgb(255, 251, 240), // cream
};

// The grid's lines.
constexpr std::uint32_t silver = rgb(192, 192, 192);

}  // namespace expected
