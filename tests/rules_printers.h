// How GoogleTest shows the shared rules' values in a failure message.
#pragma once

#include <ostream>

#include "geometry.h"
#include "gridgeometry.h"

namespace tavrin {

inline void PrintTo(Point p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}

namespace grid {
inline void PrintTo(Cell c, std::ostream* os) { *os << "cell " << c.col << ", " << c.row; }
}  // namespace grid

}  // namespace tavrin
