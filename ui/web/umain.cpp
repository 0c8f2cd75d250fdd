/*
 * Puts the window together in two stages: the constructor builds the page's elements, runs
 * FormCreate and has the grid paint, and showToReaders later adds the readers' cells and the
 * listeners. From then on each browser key becomes a KeyStroke, the shared keyboard rule answers
 * it with an action, and answerKey carries that out on a button, the focus or the grid. Clicks by
 * pointer and by key meet in click. The html5.h callbacks carry the window's pointer with them;
 * the script's report of a lost focus finds it through theForm, set only while the window listens.
 */
#include "umain.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <new>

#include "formlayout.h"
#include "keyaction.h"
#include "readermodel.h"
#include "webpage.h"

namespace tavrin::web {

namespace {

// The buttons' element ids, from the layout's names, with a "#" for html5.h.
std::string selector(int button) { return std::string("#") + layout::buttons[button].name; }

// The browser's key as the keyboard rule knows it: a named key, or the
// character it types; with Alt (which may type some other character, or
// none) the letter key's place on the keyboard.
keys::KeyStroke keyStroke(const EmscriptenKeyboardEvent& event, bool release)
{
    static constexpr struct {
        const char* name;
        keys::Key key;
    } named[] = {
        {"Enter", keys::Key::Enter},       {" ", keys::Key::Space},         {"Escape", keys::Key::Escape},
        {"Tab", keys::Key::Tab},           {"ArrowLeft", keys::Key::Left},  {"ArrowRight", keys::Key::Right},
        {"ArrowUp", keys::Key::Up},        {"ArrowDown", keys::Key::Down},  {"PageUp", keys::Key::PageUp},
        {"PageDown", keys::Key::PageDown}, {"Home", keys::Key::Home},       {"End", keys::Key::End},
    };
    keys::KeyStroke stroke;
    stroke.ctrl = event.ctrlKey;
    stroke.shift = event.shiftKey;
    stroke.alt = event.altKey;
    stroke.meta = event.metaKey;
    stroke.repeat = event.repeat;
    stroke.release = release;
    const char* key = event.key;
    // The names go first: Space arrives as " ", which the one-character test below would take for
    // a typed character.
    for (const auto& entry : named)
        if (std::strcmp(key, entry.name) == 0) {
            stroke.key = entry.key;
            return stroke;
        }
    // The key is UTF-8, so only an ASCII character is one byte long. If Alt+N types "ñ" (two
    // bytes), the code "KeyN" gives 'N', a capital, where the key alone would give 'n'. Without
    // Alt, "ñ" or "F5" leaves the stroke's key unset.
    if (key[0] != '\0' && key[1] == '\0') {
        stroke.key = keys::Key::Character;
        stroke.character = char32_t(static_cast<unsigned char>(key[0]));
    } else if (event.altKey && std::strncmp(event.code, "Key", 3) == 0 && event.code[3] != '\0' &&
               event.code[4] == '\0') {
        stroke.key = keys::Key::Character;
        stroke.character = char32_t(event.code[3]);
    }
    return stroke;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* form)
{
    // True tells html5.h to prevent the browser's default action for the key.
    return static_cast<TfrmMain*>(form)->keyDown(*event);
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void* form)
{
    return static_cast<TfrmMain*>(form)->keyUp(*event);
}

// The page has one window.
TfrmMain* theForm = nullptr;

// The callback gets only the form's pointer, so the button's index is built into a function of its
// own for each button.
template <int button>
EM_BOOL onClick(int, const EmscriptenMouseEvent*, void* form)
{
    static_cast<TfrmMain*>(form)->click(button);
    return EM_FALSE;
}

}  // namespace

}  // namespace tavrin::web

extern "C" EMSCRIPTEN_KEEPALIVE void tavrin_button_focus_lost(int button)
{
    if (tavrin::web::theForm)
        tavrin::web::theForm->buttonFocusLost(button);
}

namespace tavrin::web {

TfrmMain::TfrmMain()
{
    buildComponents();
    FormCreate();
    Spielfeld_.createHandle();
}

void TfrmMain::showToReaders()
{
    Spielfeld_.createReaderGrid();
    listen();
    page::passFocusToButton(layout::btnNext);
}

TfrmMain::~TfrmMain()
{
    if (theForm == this)
        theForm = nullptr;
    if (handlers_.ringsBuilt())
        handlers_.FormClose();
}

void TfrmMain::buildComponents()
{
    page::buildWindow();
    for (int button = 0; button < layout::buttonCount; ++button)
        page::addButton(button);
    page::nameButtonBar(reader::buttonBarName, reader::buttonBarDescription);
    page::fit();
    page::holdFocusInBar();
    enableAnimation();
    tellAnimationState();
}

void TfrmMain::listen()
{
    // The selector is looked up during the call, so the buttons must be on the page by now, and
    // the temporary string need not outlive it.
    emscripten_set_click_callback(selector(layout::btnNext).c_str(), this, EM_FALSE, onClick<layout::btnNext>);
    emscripten_set_click_callback(selector(layout::btnStart).c_str(), this, EM_FALSE, onClick<layout::btnStart>);
    emscripten_set_click_callback(selector(layout::btnStopp).c_str(), this, EM_FALSE, onClick<layout::btnStopp>);
    emscripten_set_click_callback(selector(layout::btnLeer).c_str(), this, EM_FALSE, onClick<layout::btnLeer>);
    emscripten_set_click_callback(selector(layout::btnZufall).c_str(), this, EM_FALSE, onClick<layout::btnZufall>);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onKeyUp);
    theForm = this;
    page::watchButtonFocus();
}

void TfrmMain::tick()
{
    // Called from a browser timeout, with no caller of ours above to catch the exception.
    try {
        Auswerten();
    } catch (const std::bad_alloc&) {
        stopForLackOfMemory();
    }
}

void TfrmMain::stopForGood()
{
    disableAnimation();
    // The grid then ignores repaints and the script's pointer, wheel and resize calls.
    Spielfeld_.stop();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    if (theForm == this)
        theForm = nullptr;
}

void TfrmMain::buttonFocusLost(int button)
{
    // Only the button Enter is holding down matters: with button 2 pushed, button 0 losing the
    // focus changes nothing.
    if (enter_.pushed() == button)
        enter_.focusLost();
}

void TfrmMain::click(int button)
{
    if (button < 0 || button >= layout::buttonCount)
        return;
    handlers_.buttonClick(button);
    // The handler may have started or stopped the animation, so the buttons are described anew
    // after it.
    tellAnimationState();
}

bool TfrmMain::keyDown(const EmscriptenKeyboardEvent& event) { return answerKey(keyStroke(event, false)); }

bool TfrmMain::keyUp(const EmscriptenKeyboardEvent& event) { return answerKey(keyStroke(event, true)); }

// Carries out what the keyboard rule answers; false: the browser's own
// handling.
bool TfrmMain::answerKey(const keys::KeyStroke& stroke)
{
    // Presses and releases both come here with the same enter_, which carries a pushed button from
    // the one to the other.
    const keys::KeyAction action =
        keys::keyAction(page::focusedStop(layout::gridTabStop), stroke, enter_, keys::Host::browser);
    switch (action.kind) {
    case keys::KeyAction::passOn: return false;
    case keys::KeyAction::swallow:
    case keys::KeyAction::push: break;  // a pushed button looks as before
    case keys::KeyAction::click: click(action.target); break;
    case keys::KeyAction::focus:
        // The grid picks the cell itself, since its tab stop moves with the current cell.
        if (action.target == layout::gridTabStop)
            Spielfeld_.focusGrid();
        else
            page::focusButton(action.target);
        break;
    case keys::KeyAction::fieldKey: Spielfeld_.key(action.gridKey, action.ctrl, action.shift); break;
    }
    // Even a swallowed key counts as handled; only passOn leaves it to the browser.
    return true;
}

void TfrmMain::drawCell(int aCol, int aRow, const Rect& aRect, grid::DrawState)
{
    // The draw state goes no further: the handler is given just the canvas, the cell and its
    // rectangle.
    FormHandlers::SpielfeldDrawCell(Spielfeld_.canvas(), aCol, aRow, aRect);
}

// The buttons describe the animation's state: a reader hears it with each.
void TfrmMain::tellAnimationState()
{
    page::describeAnimation(reader::animationState(animationEnabled()));
}

}  // namespace tavrin::web
