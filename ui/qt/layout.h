// The main window's fixed layout: every position and size in one place.
// Button positions are relative to the panel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace layout {

constexpr char formName[] = "frmMain";
constexpr char formCaption[] = "tavrin";
constexpr QPoint clientTopLeft{698, 142};  // on the screen
constexpr QSize clientSize{1236, 621};

constexpr char gridName[] = "Spielfeld";
constexpr QRect grid{0, 0, 809, 488};

constexpr char panelName[] = "pnlBottom";
constexpr QRect panel{0, 569, 1236, 52};  // along the bottom, full width

// One narrow face for the whole bar, so that "Nächster Zeittakt" fits its
// button with room to spare (Debian: fonts-liberation).
constexpr char buttonFontFamily[] = "Liberation Sans Narrow";
constexpr int buttonFontPointSize = 9;

constexpr char timerName[] = "tmrAnimation";
constexpr int timerInterval = 40;  // ms

struct Button {
    const char* name;
    const char* caption;  // UTF-8; "&" marks the access letter
    QRect geometry;
};

// In tab order.
constexpr Button buttons[] = {
    {"btnNext", "&Nächster Zeittakt", {8, 6, 89, 33}},
    {"btnStart", "&Start", {110, 6, 89, 33}},
    {"btnStopp", "Sto&pp", {206, 5, 89, 33}},
    {"btnLeer", "&leer", {310, 5, 89, 33}},
    {"btnZufall", "&Zufall", {408, 5, 89, 33}},
};

}  // namespace layout
