// The page's own elements, made and changed from C++: the window's client
// area with the field's sunken edge, its canvas and the button bar, the
// page scaled down as a whole where it is narrower than the window, and the
// message that replaces everything when the program cannot start.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace tavrin::web::page {

// Element ids.
constexpr char windowId[] = "frmMain";
constexpr char gridId[] = "Spielfeld";
constexpr char clientId[] = "client";  // the field's client area
constexpr char canvasId[] = "picture";
constexpr char panelId[] = "pnlBottom";

// The client area, the field (edge included) and the bar, at their places.
void buildWindow();
// A button of the bar; the caption's "&" underlines the letter after it.
void addButton(const char* id, const char* caption, const Rect& geometry);

// Where the keyboard focus is: a button's index, the field (gridStop),
// or -1 for anything else.
int focusedStop(int gridStop);
void focusButton(int index);
// While the page loads the bar itself holds the focus, then hands it to a
// button (where nothing else has taken it by then). A screen reader finds
// the focus in the page as it loads, but announces it only when it moves
// after that; and finding it then in a toolbar, it stays with the toolbar
// (a control, in focus mode) where it would otherwise start reading the
// whole page aloud, all 1920 cells.
void holdFocusInBar();
void passFocusToButton(int index);
// Tells tavrin_button_focus_lost(index) whenever a button of the bar
// loses the focus.
void watchButtonFocus();

// The canvas's size in device pixels, as the browser lays it out now.
Size canvasDeviceSize();
// Gives the canvas a backing store of that size.
void sizeCanvas(Size device);
// Puts the part of an RGBA picture of the canvas's size on the canvas.
void putPixels(const std::uint8_t* rgba, Size device, const Rect& part);

// Scales the window down to the page's width where it is narrower.
void fitToWidth();

// Shows text in place of the window.
void showMessage(const char* text);

// The page's state for whoever watches it from outside (a test): the
// root element's data-tavrin, "running" once the window is made and ready
// for input and readers, "stopped" when the program could not start.
void tellState(const char* state);

// Calls tavrin_first_picture_shown (the page's own) once the picture drawn
// so far is on the screen and the page has loaded.
void afterFirstPicture();

}  // namespace tavrin::web::page
