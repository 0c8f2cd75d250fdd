#include "umain.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <new>
#include <optional>

#include "ariagrid.h"
#include "formlayout.h"
#include "readermodel.h"
#include "webpage.h"

namespace tavrin::web {

namespace {

// The buttons' element ids, from the layout's names, with a "#" for html5.h.
std::string selector(int button) { return std::string("#") + layout::buttons[button].name; }

std::optional<grid::Key> gridKey(const char* key)
{
    static constexpr struct {
        const char* name;
        grid::Key key;
    } keys[] = {
        {"ArrowLeft", grid::Key::Left}, {"ArrowRight", grid::Key::Right}, {"ArrowUp", grid::Key::Up},
        {"ArrowDown", grid::Key::Down}, {"PageUp", grid::Key::PageUp},    {"PageDown", grid::Key::PageDown},
        {"Home", grid::Key::Home},      {"End", grid::Key::End},
    };
    for (const auto& entry : keys)
        if (std::strcmp(key, entry.name) == 0)
            return entry.key;
    return std::nullopt;
}

// The letter a key types: its character, or with Alt (which may type some
// other character) the letter key's place on the keyboard.
char32_t typedLetter(const EmscriptenKeyboardEvent& event)
{
    const char* key = event.key;
    if (key[0] != '\0' && key[1] == '\0')
        return char32_t(static_cast<unsigned char>(key[0]));
    if (event.altKey && std::strncmp(event.code, "Key", 3) == 0 && event.code[3] != '\0' && event.code[4] == '\0')
        return char32_t(event.code[3]);
    return 0;
}

bool isEnter(const EmscriptenKeyboardEvent& event) { return std::strcmp(event.key, "Enter") == 0; }

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* form)
{
    return static_cast<TfrmMain*>(form)->keyDown(*event);
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void* form)
{
    return static_cast<TfrmMain*>(form)->keyUp(*event);
}

// The page has one window.
TfrmMain* theForm = nullptr;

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
    AriaGrid::nameButtonBar(page::ids.panel);
    page::fit();
    page::holdFocusInBar();
    enableAnimation();
    tellAnimationState();
}

void TfrmMain::listen()
{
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
    try {
        Auswerten();
    } catch (const std::bad_alloc&) {
        stopForLackOfMemory();
    }
}

void TfrmMain::stopForGood()
{
    disableAnimation();
    Spielfeld_.stop();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    if (theForm == this)
        theForm = nullptr;
}

void TfrmMain::buttonFocusLost(int button)
{
    if (enter_.pushed() == button)
        enter_.focusLost();
}

void TfrmMain::click(int button)
{
    if (button < 0 || button >= layout::buttonCount)
        return;
    handlers_.buttonClick(button);
    tellAnimationState();
}

// An access letter clicks its button wherever the focus is, and leaves the
// focus there; the other keys go to the focused button or field.
bool TfrmMain::keyDown(const EmscriptenKeyboardEvent& event)
{
    const int stop = page::focusedStop(layout::gridTabStop);
    if (!event.ctrlKey && !event.metaKey) {
        const int button = layout::buttonForLetter(typedLetter(event));
        if (button >= 0) {
            click(button);
            return EM_TRUE;
        }
    }
    if (stop == layout::gridTabStop) {
        if (const std::optional<grid::Key> key = gridKey(event.key))
            return Spielfeld_.key(*key, event.ctrlKey, event.shiftKey);
        // Enter and Space do nothing on the field (nor scroll the page).
        return isEnter(event) || std::strcmp(event.key, " ") == 0;
    }
    if (stop < 0 || event.ctrlKey || event.altKey || event.metaKey)
        return EM_FALSE;
    if (isEnter(event)) {
        // Clicked on release, not as the browser would on the press.
        enter_.pressed(stop, event.repeat);
        return EM_TRUE;
    }
    if (const std::optional<grid::Key> key = gridKey(event.key)) {
        if (*key == grid::Key::Left || *key == grid::Key::Up)
            page::focusButton(layout::neighbourButton(stop, -1));
        else if (*key == grid::Key::Right || *key == grid::Key::Down)
            page::focusButton(layout::neighbourButton(stop, 1));
        return *key != grid::Key::PageUp && *key != grid::Key::PageDown && *key != grid::Key::Home &&
               *key != grid::Key::End;
    }
    return EM_FALSE;
}

bool TfrmMain::keyUp(const EmscriptenKeyboardEvent& event)
{
    if (!isEnter(event))
        return EM_FALSE;
    const int stop = page::focusedStop(layout::gridTabStop);
    const int button = enter_.released(stop >= 0 && stop < layout::buttonCount ? stop : EnterKey::none, event.repeat);
    if (button == EnterKey::none)
        return EM_FALSE;
    click(button);
    return EM_TRUE;
}

void TfrmMain::drawCell(int aCol, int aRow, const Rect& aRect, grid::DrawState)
{
    FormHandlers::SpielfeldDrawCell(Spielfeld_.canvas(), aCol, aRow, aRect);
}

// The buttons describe the animation's state: a reader hears it with each.
void TfrmMain::tellAnimationState()
{
    AriaGrid::describeAnimation(reader::animationState(animationEnabled()));
}

}  // namespace tavrin::web
