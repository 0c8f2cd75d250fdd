#include "ariagrid.h"

#include <emscripten.h>

#include <cstring>

#include "unittavrin.h"

namespace {

tavrin::web::AriaGrid::Listener* listener = nullptr;
tavrin::web::AriaGrid* theAriaGrid = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tavrin_aria_reader_click(int index)
{
    if (listener)
        listener->readerClickedCell(index);
}

EMSCRIPTEN_KEEPALIVE void tavrin_aria_settle()
{
    if (theAriaGrid)
        theAriaGrid->settleNames();
}

EMSCRIPTEN_KEEPALIVE void tavrin_aria_focus(int entered)
{
    if (!listener)
        return;
    if (entered)
        listener->focusEntered();
    else
        listener->focusLeft();
}

}  // extern "C"

// The rows and cells; a pointer press marks the click that follows it as the
// pointer's own, so that only a click with no press (a reader's) marks.
EM_JS(void, aria_build, (const char* parentId, const char* gridName, const char* gridDescription, int rows,
                         int columns),
{
    const parent = document.getElementById(UTF8ToString(parentId));
    const grid = document.createElement('div');
    grid.id = 'ariagrid';
    grid.setAttribute('role', 'grid');
    grid.setAttribute('aria-label', UTF8ToString(gridName));
    grid.setAttribute('aria-description', UTF8ToString(gridDescription));
    grid.setAttribute('aria-rowcount', String(rows));
    grid.setAttribute('aria-colcount', String(columns));
    const cells = [];
    for (let r = 0; r < rows; ++r) {
        const row = document.createElement('div');
        row.setAttribute('role', 'row');
        row.className = 'row';
        for (let c = 0; c < columns; ++c) {
            const cell = document.createElement('div');
            cell.setAttribute('role', 'gridcell');
            cell.className = 'cell';
            cell.tabIndex = -1;
            cell.dataset.index = String(cells.length);
            row.appendChild(cell);
            cells.push(cell);
        }
        grid.appendChild(row);
    }
    parent.appendChild(grid);
    let pointerPressed = false;
    parent.addEventListener('pointerdown', () => { pointerPressed = true; }, true);
    grid.addEventListener('click', (event) => {
        const pressed = pointerPressed;
        pointerPressed = false;
        const index = event.target.dataset ? event.target.dataset.index : undefined;
        if (pressed || index === undefined)
            return;
        _tavrin_aria_reader_click(Number(index));
    });
    grid.addEventListener('focusin', (event) => {
        if (!grid.contains(event.relatedTarget))
            _tavrin_aria_focus(1);
    });
    grid.addEventListener('focusout', (event) => {
        if (!grid.contains(event.relatedTarget))
            _tavrin_aria_focus(0);
    });
    Module.ariaCells = cells;
});

// Once the event being handled is done (a microtask runs after it), the
// names are brought up to date: a tick copies the new generation into the
// field after painting, and the name is the field's.
EM_JS(void, aria_settle_soon, (),
{
    if (Module.ariaSettling)
        return;
    Module.ariaSettling = true;
    queueMicrotask(() => {
        Module.ariaSettling = false;
        _tavrin_aria_settle();
    });
});

// names: "index\tname\n" lines.
EM_JS(void, aria_rename, (const char* names),
{
    const cells = Module.ariaCells;
    const lines = UTF8ToString(names).split('\n');
    for (const line of lines) {
        const tab = line.indexOf('\t');
        if (tab > 0)
            cells[Number(line.slice(0, tab))].setAttribute('aria-label', line.slice(tab + 1));
    }
});

EM_JS(void, aria_show_current, (int previous, int current, int focusIt),
{
    const cells = Module.ariaCells;
    if (previous >= 0 && previous !== current) {
        cells[previous].tabIndex = -1;
        cells[previous].setAttribute('aria-selected', 'false');
    }
    cells[current].tabIndex = 0;
    cells[current].setAttribute('aria-selected', 'true');
    if (focusIt && document.activeElement !== cells[current])
        cells[current].focus({preventScroll: true});
});

EM_JS(int, aria_has_focus, (),
{
    const grid = document.getElementById('ariagrid');
    return grid && grid.contains(document.activeElement) ? 1 : 0;
});

EM_JS(void, aria_describe_buttons, (const char* state),
{
    const text = UTF8ToString(state);
    for (const button of document.querySelectorAll('#pnlBottom button'))
        if (button.getAttribute('aria-description') !== text)
            button.setAttribute('aria-description', text);
});

namespace tavrin::web {

AriaGrid::AriaGrid(const char* parentId, reader::GridReader& reader, Listener& gridListener)
    : reader_(reader)
{
    // No state is 0xFF: every cell is named at first.
    std::memset(named_.bytes, 0xFF, sizeof named_.bytes);
    listener = &gridListener;
    theAriaGrid = this;
    aria_build(parentId, reader::gridName, reader::gridDescription, reader::rowCount, reader::columnCount);
    settleNames();
    showCurrent(reader_.currentIndex(), false);
}

AriaGrid::~AriaGrid()
{
    if (theAriaGrid == this)
        theAriaGrid = nullptr;
}

void AriaGrid::refresh(const Rect&) { aria_settle_soon(); }

void AriaGrid::settleNames()
{
    // A name says the cell's state, so only a cell whose state changed can
    // have a new one: the field's bytes tell which, far quicker than 1920
    // names made to be compared.
    if (std::memcmp(named_.bytes, A.bytes, sizeof A.bytes) == 0)
        return;
    std::string changed;
    for (int x = 1; x <= FeldBreite; ++x) {
        for (int y = 1; y <= FeldHoehe; ++y) {
            if (named_[x][y] == A[x][y])
                continue;
            named_[x][y] = A[x][y];
            const int index = reader::indexOf({x - 1, y - 1});
            changed += std::to_string(index) + '\t' + reader_.cellName(index) + '\n';
        }
    }
    aria_rename(changed.c_str());
}

void AriaGrid::showCurrent(int index, bool focusIt)
{
    aria_show_current(current_, index, focusIt);
    current_ = index;
}

void AriaGrid::focusCurrent() { aria_show_current(current_, current_, 1); }

bool AriaGrid::hasFocus() const { return aria_has_focus() != 0; }

void AriaGrid::describeAnimation(const char* state) { aria_describe_buttons(state); }

}  // namespace tavrin::web
