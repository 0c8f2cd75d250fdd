#include "webpage.h"

#include <emscripten.h>

#include "formlayout.h"
#include "gridgeometry.h"

// A box at its place in its parent, in CSS pixels.
EM_JS(void, page_place, (const char* id, const char* parentId, const char* tag, int left, int top, int width,
                         int height),
{
    const element = document.createElement(UTF8ToString(tag));
    element.id = UTF8ToString(id);
    const style = element.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    document.getElementById(UTF8ToString(parentId)).appendChild(element);
});

EM_JS(void, page_canvas, (const char* canvasId, const char* clientId),
{
    const canvas = document.createElement('canvas');
    canvas.id = UTF8ToString(canvasId);
    document.getElementById(UTF8ToString(clientId)).appendChild(canvas);
    // The field's client area catches the pointer; a touch drags, never
    // scrolls or zooms there.
    const client = document.getElementById(UTF8ToString(clientId));
    client.style.touchAction = 'none';
});

EM_JS(void, page_button, (const char* id, const char* parentId, const char* caption, int left, int top,
                          int width, int height),
{
    const button = document.createElement('button');
    button.id = UTF8ToString(id);
    button.type = 'button';
    const text = UTF8ToString(caption);
    const amp = text.search(/&[^&]/);
    const plain = (s) => s.replace(/&&/g, '&');
    if (amp >= 0) {
        button.append(plain(text.slice(0, amp)));
        const letter = document.createElement('u');
        letter.textContent = text[amp + 1];
        button.append(letter, plain(text.slice(amp + 2)));
        button.setAttribute('aria-keyshortcuts', text[amp + 1].toUpperCase());
    } else {
        button.append(plain(text));
    }
    const style = button.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    document.getElementById(UTF8ToString(parentId)).appendChild(button);
});

EM_JS(int, page_focused_stop, (const char* panelId, const char* gridId, int gridStop),
{
    const focused = document.activeElement;
    if (!focused)
        return -1;
    if (document.getElementById(UTF8ToString(gridId)).contains(focused))
        return gridStop;
    const buttons = Array.from(document.getElementById(UTF8ToString(panelId)).children);
    return buttons.indexOf(focused);
});

EM_JS(void, page_watch_button_focus, (const char* panelId),
{
    const panel = document.getElementById(UTF8ToString(panelId));
    panel.addEventListener('focusout', (event) => {
        const index = Array.prototype.indexOf.call(panel.children, event.target);
        if (index >= 0)
            _tavrin_button_focus_lost(index);
    });
});

EM_JS(void, page_focus_button, (const char* panelId, int index),
{
    document.getElementById(UTF8ToString(panelId)).children[index].focus();
});

// The bar takes the focus for as long as the page loads, and shows no
// ring for it.
EM_JS(void, page_hold_focus_in_bar, (const char* panelId),
{
    const bar = document.getElementById(UTF8ToString(panelId));
    bar.tabIndex = -1;
    bar.style.outline = 'none';
    bar.focus({preventScroll: true});
});

EM_JS(void, page_pass_focus_to_button, (const char* panelId, int index),
{
    const bar = document.getElementById(UTF8ToString(panelId));
    const held = document.activeElement === bar;
    bar.removeAttribute('tabindex');
    if (held)
        bar.children[index].focus();
});

// The canvas's exact size in device pixels where the browser says it
// (ResizeObserver), else its CSS size times the pixel ratio, rounded.
EM_JS(void, page_device_size, (const char* canvasId, int* size),
{
    const canvas = document.getElementById(UTF8ToString(canvasId));
    let width = Module.canvasDeviceWidth;
    let height = Module.canvasDeviceHeight;
    if (!width) {
        const ratio = window.devicePixelRatio || 1;
        width = Math.round(canvas.clientWidth * ratio);
        height = Math.round(canvas.clientHeight * ratio);
    }
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
});

EM_JS(void, page_watch_device_size, (const char* canvasId),
{
    if (typeof ResizeObserver === 'undefined')
        return;
    const canvas = document.getElementById(UTF8ToString(canvasId));
    const observer = new ResizeObserver((entries) => {
        const entry = entries[entries.length - 1];
        if (!entry.devicePixelContentBoxSize)
            return;
        const box = entry.devicePixelContentBoxSize[0];
        if (box.inlineSize === Module.canvasDeviceWidth && box.blockSize === Module.canvasDeviceHeight)
            return;
        Module.canvasDeviceWidth = box.inlineSize;
        Module.canvasDeviceHeight = box.blockSize;
        _tavrin_page_resized();
    });
    try {
        observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) {
        // WebKit knows no such box: the size from the ratio, below, alone.
    }
    // Where a new pixel ratio (a zoom) brings no new size from the
    // observer, as when it is emulated, the size it gives, rounded.
    const checkRatio = () => {
        const width = Math.round(canvas.clientWidth * devicePixelRatio);
        const height = Math.round(canvas.clientHeight * devicePixelRatio);
        if (Math.abs(width - Module.canvasDeviceWidth) > 1 || Math.abs(height - Module.canvasDeviceHeight) > 1) {
            Module.canvasDeviceWidth = width;
            Module.canvasDeviceHeight = height;
            _tavrin_page_resized();
        }
    };
    addEventListener('resize', checkRatio);
});

EM_JS(void, page_size_canvas, (const char* canvasId, int width, int height),
{
    const canvas = document.getElementById(UTF8ToString(canvasId));
    canvas.width = width;
    canvas.height = height;
    Module.canvasContext = canvas.getContext('2d', {alpha: false});
    Module.canvasImage = null;
});

EM_JS(void, page_put_pixels, (const std::uint8_t* rgba, int width, int height, int left, int top, int partWidth,
                              int partHeight),
{
    let image = Module.canvasImage;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
        Module.canvasImage = image;
    }
    Module.canvasContext.putImageData(image, 0, 0, left, top, partWidth, partHeight);
});

EM_JS(void, page_fit_to_width, (const char* windowId, int width, int height),
{
    const window_ = document.getElementById(UTF8ToString(windowId));
    const available = document.documentElement.clientWidth;
    const scale = Math.min(1, available / width);
    window_.style.transform = scale < 1 ? "scale(" + scale + ")" : "";
    const frame = window_.parentElement;
    frame.style.width = Math.floor(width * scale) + 'px';
    frame.style.height = Math.floor(height * scale) + 'px';
});

EM_JS(void, page_message, (const char* windowId, const char* text),
{
    const window_ = document.getElementById(UTF8ToString(windowId));
    window_.replaceChildren();
    const message = document.createElement('p');
    message.id = 'message';
    message.setAttribute('role', 'alert');
    message.textContent = UTF8ToString(text);
    window_.appendChild(message);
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

namespace tavrin::web::page {

void buildWindow()
{
    constexpr Size client = grid::clientSize;
    const Rect& field = layout::grid;
    const Rect& panel = layout::panel;
    // The bar first, so that Tab reaches the buttons before the field.
    page_place(panelId, windowId, "div", panel.left, panel.top, panel.width, panel.height);
    page_place(gridId, windowId, "div", field.left, field.top, field.width, field.height);
    // Inside the field's outer edge line; its own border is the inner line.
    page_place(clientId, gridId, "div", 0, 0, client.width, client.height);
    page_canvas(canvasId, clientId);
    page_watch_device_size(canvasId);
}

void addButton(const char* id, const char* caption, const Rect& geometry)
{
    page_button(id, panelId, caption, geometry.left, geometry.top, geometry.width, geometry.height);
}

int focusedStop(int gridStop) { return page_focused_stop(panelId, gridId, gridStop); }

void focusButton(int index) { page_focus_button(panelId, index); }

void holdFocusInBar() { page_hold_focus_in_bar(panelId); }

void passFocusToButton(int index) { page_pass_focus_to_button(panelId, index); }

void watchButtonFocus() { page_watch_button_focus(panelId); }

Size canvasDeviceSize()
{
    int size[2] = {0, 0};
    page_device_size(canvasId, size);
    return {size[0], size[1]};
}

void sizeCanvas(Size device) { page_size_canvas(canvasId, device.width, device.height); }

void putPixels(const std::uint8_t* rgba, Size device, const Rect& part)
{
    page_put_pixels(rgba, device.width, device.height, part.left, part.top, part.width, part.height);
}

void fitToWidth() { page_fit_to_width(windowId, layout::clientSize.width, layout::clientSize.height); }

void showMessage(const char* text) { page_message(windowId, text); }

}  // namespace tavrin::web::page

namespace tavrin::web::page {

void tellState(const char* state) { page_tell_state(state); }

void afterFirstPicture() { page_after_first_picture(); }

}  // namespace tavrin::web::page
