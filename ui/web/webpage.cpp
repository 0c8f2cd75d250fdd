#include "webpage.h"

#include <emscripten.h>

#include <cstring>
#include <string>

#include "formlayout.h"
#include "gridgeometry.h"

// The script's one state object: what C++ tells it once (ids, layout,
// pointer kinds, as JSON), and what it keeps (the canvas's device size and
// drawing context).
EM_JS(void, page_init, (const char* json),
{
    const page = JSON.parse(UTF8ToString(json));
    page.canvas = {device: null, context: null, image: null};
    page.fitted = null;
    page.element = (name) => document.getElementById(page.ids[name]);
    Module.page = page;
});

// A box at its place in its parent (placed by the fit).
EM_JS(void, page_box, (const char* id, const char* parentId, const char* tag),
{
    const element = document.createElement(UTF8ToString(tag));
    element.id = UTF8ToString(id);
    document.getElementById(UTF8ToString(parentId)).appendChild(element);
});

EM_JS(void, page_button, (int index, const char* before, const char* letter, const char* after),
{
    const page = Module.page;
    const button = document.createElement('button');
    button.id = page.layout.buttons[index].name;
    button.type = 'button';
    const underlined = document.createElement('u');
    underlined.textContent = UTF8ToString(letter);
    button.append(UTF8ToString(before), underlined, UTF8ToString(after));
    button.setAttribute('aria-keyshortcuts', UTF8ToString(letter).toUpperCase());
    page.element('panel').appendChild(button);
});

EM_JS(void, page_set_description, (const char* id, const char* text),
{
    const key = UTF8ToString(id);
    let holder = document.getElementById(key);
    if (!holder) {
        holder = document.createElement('div');
        holder.id = key;
        holder.hidden = true;
        document.body.appendChild(holder);
    }
    const value = UTF8ToString(text);
    if (holder.textContent !== value)
        holder.textContent = value;
});

EM_JS(void, page_name_bar, (const char* name),
{
    const page = Module.page;
    const bar = page.element('panel');
    bar.setAttribute('role', 'toolbar');
    bar.setAttribute('aria-label', UTF8ToString(name));
    bar.setAttribute('aria-describedby', page.ids.barDescription);
    for (const button of bar.children)
        button.setAttribute('aria-describedby', page.ids.animationDescription);
});

// Sizes and places everything for the browser's window as it is now.
//
// A window that shows the field at its own size (and no touch screen):
// the desktop's layout at one CSS pixel per pixel, cut off at the window's
// right edge where it is narrower (the part cut off is empty). Otherwise
// (a phone, a tablet, a narrow or zoomed window): the field scaled to the
// window's width (on a touch screen also to its height less the bar's), the
// buttons at their own size in rows under it (or beside it on a phone on its
// side). The browser's zoom stays the user's: the
// window's size in CSS pixels already holds it.
//
// The canvas is made a whole number of device pixels in both directions,
// so that its backing store can be exactly what is shown.
EM_JS(void, page_fit, (),
{
    const page = Module.page;
    const layout = page.layout;
    const root = document.documentElement;
    const width = root.clientWidth;
    const height = root.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    const touch = window.matchMedia('(pointer: coarse)').matches;
    const client = layout.client;
    const edge = layout.edge;
    const buttons = layout.buttons;
    const desktop = !touch && width >= layout.grid.width;
    // Not on the desktop: the buttons at their own size, in rows under the
    // field, or in one column beside it where that leaves the field larger
    // (a phone on its side).
    const button = buttons[0].geometry;
    const gap = button.left;
    const perRow = Math.max(1, Math.min(buttons.length, Math.floor((width - gap) / (button.width + gap))));
    const barHeight = Math.ceil(buttons.length / perRow) * (button.height + gap) + gap;
    const columnWidth = button.width + 2 * gap;
    const columnHeight = buttons.length * (button.height + gap) + gap;
    let scale = 1;
    let beside = false;
    if (!desktop) {
        const across = (width - 2 * edge) / client.width;
        const down = (height - 2 * edge - barHeight) / client.height;
        // A touch screen shows the field and the bar whole (a finger on the
        // field marks, it does not scroll), and at least half as wide as
        // the screen; a narrow or zoomed window fits the field to its width
        // and scrolls where it is too short.
        scale = touch ? Math.min(across, Math.max(down, across / 2)) : Math.min(1, across);
        const besideScale = Math.min((width - 2 * edge - columnWidth) / client.width, (height - 2 * edge) / client.height);
        beside = touch && height >= columnHeight && besideScale > scale;
        if (beside)
            scale = besideScale;
    }
    // At a whole pixel ratio in whole CSS pixels too (WebKit resamples a
    // canvas of half a CSS pixel).
    const deviceLength = (length) => Math.max(1, Number.isInteger(ratio) ? Math.round(length * scale) * ratio
                                                                          : Math.round(length * scale * ratio));
    const device = {width: deviceLength(client.width), height: deviceLength(client.height)};
    const shown = {width: device.width / ratio, height: device.height / ratio};
    const snap = (length) => Math.round(length * ratio) / ratio;
    const px = (length) => length + 'px';
    const place = (element, left, top, w, h) => {
        const style = element.style;
        style.left = px(left);
        style.top = px(top);
        if (w !== undefined) {
            style.width = px(w);
            style.height = px(h);
        }
    };
    const frame = root.querySelector('#frame');
    const window_ = page.element('window');
    const field = page.element('grid');
    const panel = page.element('panel');
    const canvas = page.element('canvas');
    const fieldWidth = shown.width + 2 * edge;
    const fieldHeight = shown.height + 2 * edge;
    window_.style.setProperty('--edge-line', px(edge / 2));
    const cellScale = shown.width / client.width;
    window_.style.setProperty('--cell-width', px(layout.cell.width * shown.width / client.width));
    window_.style.setProperty('--cell-height', px(layout.cell.height * shown.height / client.height));
    window_.style.setProperty('--cells-width', px(layout.cells.width * shown.width / client.width));
    window_.style.setProperty('--cells-height', px(layout.cells.height * shown.height / client.height));
    canvas.style.width = px(shown.width);
    canvas.style.height = px(shown.height);
    let windowWidth, windowHeight;
    if (desktop) {
        windowWidth = layout.window.width;
        windowHeight = layout.window.height;
        place(field, layout.grid.left, layout.grid.top, fieldWidth, fieldHeight);
        place(panel, layout.panel.left, layout.panel.top, layout.panel.width, layout.panel.height);
        buttons.forEach((button, i) => {
            const g = button.geometry;
            place(panel.children[i], g.left, g.top, g.width, g.height);
        });
        frame.style.width = '100%';
        frame.style.maxWidth = px(windowWidth);
    } else if (beside) {
        windowWidth = width;
        const left = snap(Math.max(0, (width - fieldWidth - columnWidth) / 2));
        place(field, left, 0, fieldWidth, fieldHeight);
        windowHeight = Math.max(fieldHeight, columnHeight);
        place(panel, left + fieldWidth, 0, columnWidth, windowHeight);
        buttons.forEach((_, i) => place(panel.children[i], gap, gap + i * (button.height + gap), button.width,
                                        button.height));
        frame.style.width = px(windowWidth);
        frame.style.maxWidth = "";
    } else {
        windowWidth = width;
        place(field, snap(Math.max(0, (width - fieldWidth) / 2)), 0, fieldWidth, fieldHeight);
        place(panel, 0, fieldHeight, width, barHeight);
        buttons.forEach((_, i) => place(panel.children[i], gap + (i % perRow) * (button.width + gap),
                                        gap + Math.floor(i / perRow) * (button.height + gap), button.width,
                                        button.height));
        windowHeight = fieldHeight + barHeight;
        frame.style.width = px(windowWidth);
        frame.style.maxWidth = "";
    }
    window_.style.width = px(windowWidth);
    window_.style.height = px(windowHeight);
    frame.style.height = px(windowHeight);
    page.fitted = {desktop: desktop, beside: beside, scale: cellScale, ratio: ratio, touch: touch};
    const old = page.canvas.device;
    page.canvas.device = device;
    if (!old || old.width !== device.width || old.height !== device.height)
        _tavrin_page_resized();
});

// One path for every change of size: the window's size (which a zoom
// changes too) and the pixel ratio (another screen, a zoom). The fit makes
// the canvas's size in device pixels itself, so no engine need report it
// (WebKit knows no ResizeObserver box in device pixels).
EM_JS(void, page_watch_size, (),
{
    const refit = () => _tavrin_page_fit();
    addEventListener('resize', refit);
    const watchRatio = () => {
        const query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
        const changed = () => {
            query.removeEventListener('change', changed);
            watchRatio();
            refit();
        };
        query.addEventListener('change', changed);
    };
    watchRatio();
    matchMedia('(pointer: coarse)').addEventListener('change', refit);
});

EM_JS(int, page_focused_stop, (int gridStop),
{
    const page = Module.page;
    const focused = document.activeElement;
    if (!focused)
        return -1;
    if (page.element('grid').contains(focused))
        return gridStop;
    return Array.prototype.indexOf.call(page.element('panel').children, focused);
});

EM_JS(void, page_watch_button_focus, (),
{
    const panel = Module.page.element('panel');
    panel.addEventListener('focusout', (event) => {
        const index = Array.prototype.indexOf.call(panel.children, event.target);
        if (index >= 0)
            _tavrin_button_focus_lost(index);
    });
});

EM_JS(void, page_focus_button, (int index, int scroll),
{
    Module.page.element('panel').children[index].focus({preventScroll: !scroll});
});

// The bar takes the focus for as long as the page loads, and shows no
// ring for it.
EM_JS(void, page_hold_focus_in_bar, (),
{
    const bar = Module.page.element('panel');
    bar.tabIndex = -1;
    bar.style.outline = 'none';
    bar.focus({preventScroll: true});
});

// Not scrolled to: the page shows from its top at the start.
EM_JS(void, page_pass_focus_to_button, (int index),
{
    const bar = Module.page.element('panel');
    const held = document.activeElement === bar;
    bar.removeAttribute('tabindex');
    if (held)
        bar.children[index].focus({preventScroll: true});
});

EM_JS(void, page_device_size, (int* size),
{
    const device = Module.page.canvas.device;
    HEAP32[size >> 2] = device ? device.width : 1;
    HEAP32[(size >> 2) + 1] = device ? device.height : 1;
});

EM_JS(void, page_size_canvas, (int width, int height),
{
    const canvas = Module.page.canvas;
    const element = Module.page.element('canvas');
    element.width = width;
    element.height = height;
    canvas.context = element.getContext('2d', {alpha: false});
    canvas.image = null;
});

EM_JS(void, page_put_pixels, (const std::uint8_t* rgba, int width, int height, int left, int top, int partWidth,
                              int partHeight),
{
    const canvas = Module.page.canvas;
    let image = canvas.image;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        canvas.image = image;
    }
    canvas.context.putImageData(image, 0, 0, left, top, partWidth, partHeight);
});

EM_JS(void, page_message, (const char* text),
{
    const window_ = Module.page.element('window');
    window_.replaceChildren();
    const message = document.createElement('p');
    message.id = 'message';
    message.className = 'message';
    message.setAttribute('role', 'alert');
    message.textContent = UTF8ToString(text);
    window_.appendChild(message);
    // The message at its own size, wherever the window was.
    window_.style.position = 'static';
    window_.style.width = "";
    window_.style.height = "";
    const frame = window_.parentElement;
    frame.style.width = "";
    frame.style.height = "";
    frame.style.maxWidth = "";
});

EM_JS(void, page_tell_state, (const char* state),
{
    document.documentElement.dataset.tavrin = UTF8ToString(state);
});

// The first picture is on the screen when the frame after the one that
// painted it begins; a hidden page paints no frame, so it goes on at once.
// Either way not before the page has loaded (see holdFocusInBar).
EM_JS(void, page_after_first_picture, (),
{
    const go = () => {
        if (document.readyState === 'complete')
            _tavrin_first_picture_shown();
        else
            addEventListener('load', () => _tavrin_first_picture_shown(), {once: true});
    };
    if (document.hidden)
        queueMicrotask(go);
    else
        requestAnimationFrame(() => requestAnimationFrame(go));
});

extern "C" EMSCRIPTEN_KEEPALIVE void tavrin_page_fit() { tavrin::web::page::fit(); }

namespace tavrin::web::page {

const ElementIds ids{layout::formName, layout::gridName, "client", "picture", layout::panelName,
                     "ariagrid", "tavrin-grid", "tavrin-bar", "tavrin-animation"};

namespace {

std::string json(const char* text) { return std::string("\"") + text + "\""; }

std::string json(const Rect& r)
{
    return "{\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) +
           ",\"width\":" + std::to_string(r.width) + ",\"height\":" + std::to_string(r.height) + "}";
}

std::string json(Size s) { return json(Rect{0, 0, s.width, s.height}); }

// What the script learns once: the ids, the layout, the pointer kinds.
std::string scriptState()
{
    std::string buttons;
    for (const layout::Button& button : layout::buttons) {
        if (!buttons.empty())
            buttons += ',';
        buttons += "{\"name\":" + json(button.name) + ",\"geometry\":" + json(button.geometry) + "}";
    }
    return "{\"ids\":{\"window\":" + json(ids.window) + ",\"grid\":" + json(ids.grid) + ",\"client\":" +
           json(ids.client) + ",\"canvas\":" + json(ids.canvas) + ",\"panel\":" + json(ids.panel) +
           ",\"readerGrid\":" + json(ids.readerGrid) + ",\"gridDescription\":" + json(ids.gridDescription) +
           ",\"barDescription\":" + json(ids.barDescription) +
           ",\"animationDescription\":" + json(ids.animationDescription) + "},\"layout\":{\"window\":" + json(layout::clientSize) + ",\"grid\":" + json(layout::grid) +
           ",\"panel\":" + json(layout::panel) + ",\"client\":" + json(grid::clientSize) +
           ",\"edge\":" + std::to_string(grid::EdgeWidth) + ",\"cells\":" + json(grid::allCells) +
           ",\"cell\":" + json(Size{grid::ColWidth, grid::RowHeight}) + ",\"buttons\":[" + buttons +
           "]},\"pointer\":{\"press\":" + std::to_string(PointerPress) + ",\"move\":" +
           std::to_string(PointerMove) + ",\"release\":" + std::to_string(PointerRelease) +
           ",\"cancel\":" + std::to_string(PointerCancel) + "}}";
}

}  // namespace

void buildWindow()
{
    page_init(scriptState().c_str());
    // The bar first, so that Tab reaches the buttons before the field.
    page_box(ids.panel, ids.window, "div");
    page_box(ids.grid, ids.window, "div");
    // Inside the field's outer edge line; its own border is the inner line.
    page_box(ids.client, ids.grid, "div");
    page_box(ids.canvas, ids.client, "canvas");
    page_watch_size();
}

void addButton(int index)
{
    // The caption split around its access letter, which the layout names.
    const std::string caption = layout::buttons[index].caption;
    const char letter = layout::accessLetter(caption.c_str());
    std::size_t at = 0;
    while ((at = caption.find('&', at)) != std::string::npos && at + 1 < caption.size() &&
           (caption[at + 1] & ~0x20) != letter)
        at += 2;
    if (at == std::string::npos || at + 1 >= caption.size()) {
        page_button(index, caption.c_str(), "", "");
        return;
    }
    page_button(index, caption.substr(0, at).c_str(), caption.substr(at + 1, 1).c_str(),
                caption.substr(at + 2).c_str());
}

void fit() { page_fit(); }

int focusedStop(int gridStop) { return page_focused_stop(gridStop); }

void focusButton(int index, bool scroll) { page_focus_button(index, scroll ? 1 : 0); }

void holdFocusInBar() { page_hold_focus_in_bar(); }

void passFocusToButton(int index) { page_pass_focus_to_button(index); }

void watchButtonFocus() { page_watch_button_focus(); }

Size canvasDeviceSize()
{
    int size[2] = {1, 1};
    page_device_size(size);
    return {size[0], size[1]};
}

void sizeCanvas(Size device) { page_size_canvas(device.width, device.height); }

void putPixels(const std::uint8_t* rgba, Size device, const Rect& part)
{
    page_put_pixels(rgba, device.width, device.height, part.left, part.top, part.width, part.height);
}

void setDescription(const char* id, const char* text) { page_set_description(id, text); }

void nameButtonBar(const char* name, const char* description)
{
    setDescription(ids.barDescription, description);
    page_name_bar(name);
}

void describeAnimation(const char* state) { setDescription(ids.animationDescription, state); }

void showMessage(const char* text) { page_message(text); }

void tellState(const char* state) { page_tell_state(state); }

void afterFirstPicture() { page_after_first_picture(); }

}  // namespace tavrin::web::page
