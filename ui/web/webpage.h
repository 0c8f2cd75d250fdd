// The page's own elements, made and changed from C++: the window's client
// area with the field's sunken edge, its canvas and the button bar, placed
// from the shared layout and fitted to the browser's window; and the
// message that replaces everything when the program cannot go on.
//
// The script's state lives in one object, Module.page, made by buildWindow:
// the element ids, the layout, the pointer kinds, the canvas's size in
// device pixels, and the fit.
#pragma once

#include <cstdint>

#include "geometry.h"

namespace tavrin::web::page {

// The page's elements, by id; the script learns them from here.
struct ElementIds {
    const char* window;
    const char* grid;
    const char* client;  // the field's client area
    const char* canvas;
    const char* panel;
    const char* readerGrid;  // the field's cells for readers (AriaGrid)
    // The hidden texts that describe the field, the bar and its buttons.
    const char* gridDescription;
    const char* barDescription;
    const char* animationDescription;
};
extern const ElementIds ids;

// What the pointer listeners report to tavrin_grid_pointer.
enum PointerKind { PointerPress, PointerMove, PointerRelease, PointerCancel };

// The script's state, the client area, the field (edge included), the bar
// and the canvas, placed from the layout; the window's size, zoom and pixel
// ratio watched from here on (one path: fit).
void buildWindow();
// The bar's button of that place in the layout; the caption's access letter
// underlined.
void addButton(int index);
// Places everything for the browser's window as it is now, and tells
// tavrin_page_resized when the canvas's size in device pixels changed.
void fit();

// Where the keyboard focus is: a button's index, the field (gridStop),
// or -1 for anything else.
int focusedStop(int gridStop);
// scroll: the page may scroll to show the button (not at the start).
void focusButton(int index, bool scroll = true);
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

// The canvas's size in device pixels, as the fit made it (or as the
// browser reports it, where it does).
Size canvasDeviceSize();
// Gives the canvas a backing store of that size.
void sizeCanvas(Size device);
// Puts the part of an RGBA picture of the canvas's size on the canvas.
void putPixels(const std::uint8_t* rgba, Size device, const Rect& part);

// A hidden text (the element with that id, made where missing) that the
// elements it describes point to (aria-describedby): every engine reads
// that, WebKit no aria-description.
void setDescription(const char* id, const char* text);
// The bar as the desktop's: a named toolbar with its description. A
// reader that finds the focus on one of its buttons stays with that button
// (a control to use, not a document to read aloud) and the keys reach the
// page. Its buttons are described by the animation's state.
void nameButtonBar(const char* name, const char* description);
void describeAnimation(const char* state);

// Shows text in place of the window.
void showMessage(const char* text);

// The page's state for whoever watches it from outside (a test): the
// root element's data-tavrin, "running" once the window is made and ready
// for input and readers, "stopped" when the program could not start or
// had to stop.
void tellState(const char* state);

// Calls tavrin_first_picture_shown (the page's own) once the picture drawn
// so far is on the screen and the page has loaded.
void afterFirstPicture();

}  // namespace tavrin::web::page
