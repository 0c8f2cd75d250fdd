// The shared rules' points, sizes and rectangles as Qt's, and back. Both
// keep right and bottom exclusive in their sizes, so nothing shifts.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "geometry.h"

constexpr QPoint toQPoint(tavrin::Point p) { return {p.x, p.y}; }
constexpr QSize toQSize(tavrin::Size s) { return {s.width, s.height}; }
constexpr QRect toQRect(const tavrin::Rect& r) { return {r.left, r.top, r.width, r.height}; }

constexpr tavrin::Point toPoint(QPoint p) { return {p.x(), p.y()}; }
constexpr tavrin::Rect toRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
