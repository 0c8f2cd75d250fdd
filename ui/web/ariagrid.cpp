#include "ariagrid.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "palette.h"
#include "unittavrin.h"
#include "webpage.h"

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

// The rows and cells. A reader's "activate" is a click that no pointer press
// of its own came before; the pointer's own click is left alone, as its
// press has marked already.
// Its state is the page object's: Module.page.aria.
EM_JS(void, aria_build, (const char* gridName, int rows, int columns),
{
    const page = Module.page;
    const parent = page.element('client');
    const grid = document.createElement('div');
    grid.id = page.ids.readerGrid;
    grid.setAttribute('role', 'grid');
    grid.setAttribute('aria-label', UTF8ToString(gridName));
    grid.setAttribute('aria-describedby', page.ids.gridDescription);
    grid.setAttribute('aria-rowcount', String(rows));
    grid.setAttribute('aria-colcount', String(columns));
    const cells = [];
    // cells; stop: the tab stop; current: the current cell's index;
    // settling: names to be settled; prefixes, words, names: see
    // aria_learn_names and aria_rename.
    const aria = {cells, stop: null, makeStop: null, current: undefined, settling: false, prefixes: [],
                  words: [], names: new Array(rows * columns * 16)};
    page.aria = aria;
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
    // The pointer of a press whose click has not come yet. Right and
    // middle presses bring no click in most engines, a drag may bring none,
    // and the click of a captured pointer or of a press on a strip lands
    // beside the cells: so every click on the field settles it, and a click
    // from no pointer (a reader's, pointerId -1) is never the pointer's,
    // whatever press came before. WebKit follows a right press's release
    // with a click of the left button from the same pointer: that click is
    // the pointer's too, so another button's press is kept until its
    // release has been handled.
    let pressed = null;
    parent.addEventListener('pointerdown', (event) => {
        pressed = {id: event.pointerId, left: event.button === 0};
    }, true);
    parent.addEventListener('mouseup', () => {
        const press = pressed;
        if (press && !press.left)
            setTimeout(() => { if (pressed === press) pressed = null; });
    }, true);
    parent.addEventListener('click', (event) => {
        const own = pressed !== null &&
                    (event.pointerId === pressed.id || (event.pointerId === undefined && pressed.left));
        pressed = null;
        const index = event.target.dataset ? event.target.dataset.index : undefined;
        if (own || index === undefined || !grid.contains(event.target))
            return;
        _tavrin_aria_reader_click(Number(index));
    }, true);
    // The tab stop is the focused cell while the field has the focus (a
    // reader may focus any cell), so that Tab and Shift+Tab leave the field
    // from there in one step; then the current cell again.
    const makeStop = (cell) => {
        if (aria.stop && aria.stop !== cell)
            aria.stop.tabIndex = -1;
        cell.tabIndex = 0;
        aria.stop = cell;
    };
    aria.makeStop = makeStop;
    grid.addEventListener('focusin', (event) => {
        if (event.target.dataset && event.target.dataset.index !== undefined)
            makeStop(event.target);
        if (!grid.contains(event.relatedTarget))
            _tavrin_aria_focus(1);
    });
    grid.addEventListener('focusout', (event) => {
        if (grid.contains(event.relatedTarget))
            return;
        if (aria.current !== undefined)
            makeStop(cells[aria.current]);
        _tavrin_aria_focus(0);
    });
});

// Once the event being handled is done (a microtask runs after it), the
// names are brought up to date: a tick copies the new generation into the
// field after painting, and the name is the field's.
EM_JS(void, aria_settle_soon, (),
{
    const aria = Module.page.aria;
    if (aria.settling)
        return;
    aria.settling = true;
    queueMicrotask(() => {
        aria.settling = false;
        _tavrin_aria_settle();
    });
});

// A name is its cell's part (its place) and its state's word, both learnt
// once from the reader model: a tick then hands over only numbers.
// prefixes: one line per cell; words: one line per state.
EM_JS(void, aria_learn_names, (const char* prefixes, const char* words),
{
    const aria = Module.page.aria;
    aria.prefixes = UTF8ToString(prefixes).split('\n');
    aria.words = UTF8ToString(words).split('\n');
});

// changes: count numbers, each a cell's index * 16 + its state.
EM_JS(void, aria_rename, (const int* changes, int count),
{
    const {cells, prefixes, words, names} = Module.page.aria;
    // Each name made once and kept: Blink takes a string it has seen
    // before far quicker than a new one.
    const first = changes >> 2;
    for (let i = first; i < first + count; ++i) {
        const change = HEAP32[i];
        let name = names[change];
        if (name === undefined)
            name = names[change] = prefixes[change >> 4] + words[change & 15];
        cells[change >> 4].ariaLabel = name;
    }
});

EM_JS(void, aria_show_current, (int previous, int current, int focusIt),
{
    const aria = Module.page.aria;
    const cells = aria.cells;
    if (previous >= 0 && previous !== current)
        cells[previous].setAttribute('aria-selected', 'false');
    aria.current = current;
    aria.makeStop(cells[current]);
    cells[current].setAttribute('aria-selected', 'true');
    if (focusIt && document.activeElement !== cells[current])
        cells[current].focus({preventScroll: true});
});

EM_JS(int, aria_has_focus, (),
{
    const grid = Module.page.element('readerGrid');
    return grid && grid.contains(document.activeElement) ? 1 : 0;
});

namespace tavrin::web {

AriaGrid::AriaGrid(reader::GridReader& reader, Listener& gridListener)
    : reader_(reader)
{
    // No state is 0xFF: every cell is named at first.
    std::memset(named_.bytes, 0xFF, sizeof named_.bytes);
    listener = &gridListener;
    theAriaGrid = this;
    page::setDescription(page::ids.gridDescription, reader::gridDescription);
    aria_build(reader::gridName, reader::rowCount, reader::columnCount);
    learnNames();
    settleNames();
    showCurrent(reader_.currentIndex(), false);
}

AriaGrid::~AriaGrid()
{
    if (theAriaGrid == this)
        theAriaGrid = nullptr;
}

void AriaGrid::learnNames()
{
    // The reader model names a cell by its place, then its state's word.
    std::string prefixes;
    for (int index = 0; index < reader::cellCount; ++index) {
        const grid::Cell cell = reader::cellOf(index);
        const std::string name = reader::GridReader::cellName(index);
        const std::size_t wordLength = std::strlen(palette::stateColourNames[A[cell.col + 1][cell.row + 1] & 15]);
        prefixes.append(name, 0, name.size() - std::min(wordLength, name.size()));
        prefixes += '\n';
    }
    std::string words;
    for (const char* word : palette::stateColourNames) {
        words += word;
        words += '\n';
    }
    aria_learn_names(prefixes.c_str(), words.c_str());
}

void AriaGrid::fieldChanged() { aria_settle_soon(); }

void AriaGrid::settleNames()
{
    // A name says the cell's state, so only a cell whose state changed can
    // have a new one: the field's bytes tell which.
    if (std::memcmp(named_.bytes, A.bytes, sizeof A.bytes) == 0)
        return;
    changes_.clear();
    for (int x = 1; x <= FeldBreite; ++x) {
        for (int y = 1; y <= FeldHoehe; ++y) {
            if (named_[x][y] == A[x][y])
                continue;
            named_[x][y] = A[x][y];
            changes_.push_back(reader::indexOf({x - 1, y - 1}) * stateCount + (A[x][y] & (stateCount - 1)));
        }
    }
    aria_rename(changes_.data(), int(changes_.size()));
}

void AriaGrid::showCurrent(int index, bool focusIt)
{
    aria_show_current(current_, index, focusIt);
    current_ = index;
}

void AriaGrid::focusCurrent() { aria_show_current(current_, current_, 1); }

bool AriaGrid::hasFocus() const { return aria_has_focus() != 0; }

}  // namespace tavrin::web
