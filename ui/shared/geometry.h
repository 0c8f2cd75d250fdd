// Plain points, sizes and rectangles in pixels, for the rules both front
// ends share; each front end converts them to its toolkit's own types.
#pragma once

#include <algorithm>

namespace tavrin {

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(Point a, Point b) { return !(a == b); }
};

struct Size {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(Size a, Size b) { return a.width == b.width && a.height == b.height; }
};

// Right and bottom are exclusive: left + width, top + height.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr Point topLeft() const { return {left, top}; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool contains(Point p) const { return p.x >= left && p.x < right() && p.y >= top && p.y < bottom(); }
    constexpr bool contains(const Rect& r) const
    {
        return r.left >= left && r.top >= top && r.right() <= right() && r.bottom() <= bottom();
    }
    constexpr Rect translated(int dx, int dy) const { return {left + dx, top + dy, width, height}; }
    // The smallest rectangle holding both.
    constexpr Rect united(const Rect& r) const
    {
        const int l = std::min(left, r.left);
        const int t = std::min(top, r.top);
        return {l, t, std::max(right(), r.right()) - l, std::max(bottom(), r.bottom()) - t};
    }
    // The common part; empty (zero size) when they do not overlap.
    constexpr Rect intersected(const Rect& r) const
    {
        const int l = std::max(left, r.left);
        const int t = std::max(top, r.top);
        const int w = std::min(right(), r.right()) - l;
        const int h = std::min(bottom(), r.bottom()) - t;
        return w > 0 && h > 0 ? Rect{l, t, w, h} : Rect{l, t, 0, 0};
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b)
    {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    }
    friend constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

}  // namespace tavrin
