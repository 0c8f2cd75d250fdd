/*
 * Answers IAccessible calls by checking the out pointers and the child id, then either asking the
 * reader on the window's thread through ask() or computing the answer on the spot. Names of cells,
 * states, focus, selection, positions and hits take the first way; constant texts, roles, the
 * child count and navigation take the second, after a look at alive(). Both ways hang on reader_:
 * once disconnect() has cleared it, they answer with gone. notifyMsaa() works in the other
 * direction and sends events with the same child ids that the calls accept.
 */
#include "msaagrid.h"

#include <optional>
#include <string>

#include "widetext.h"
#include "windowthread.h"

namespace tavrin::win32 {

namespace {

using reader::cellCount;

// What a client gets from an object whose window has gone.
constexpr HRESULT gone = RPC_E_DISCONNECTED;

// The reader index a VARIANT names, or none for the table itself; false
// for anything else.
bool childOf(const VARIANT& v, std::optional<int>& index)
{
    // The upper bound is inclusive because child ids start at 1: with 1920 cells, id 1 is index 0
    // and id 1920 is index 1919, while 1921 is refused. On failure index is left as it was.
    if (v.vt != VT_I4 || v.lVal < CHILDID_SELF || v.lVal > cellCount)
        return false;
    index = v.lVal == CHILDID_SELF ? std::nullopt : std::optional(indexOfChild(v.lVal));
    return true;
}

void setI4(VARIANT* v, LONG value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

// The length is passed along, so an empty text gives an empty BSTR and null can only mean that
// memory ran out. The client owns the string and frees it.
HRESULT answerText(const std::wstring& text, BSTR* out)
{
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// NAVDIR_FIRSTCHILD and NAVDIR_LASTCHILD end up as none here; accNavigate() handles them itself,
// for the table only.
std::optional<reader::Direction> directionOf(LONG navdir)
{
    switch (navdir) {
    case NAVDIR_LEFT: return reader::Direction::Left;
    case NAVDIR_RIGHT: return reader::Direction::Right;
    case NAVDIR_UP: return reader::Direction::Up;
    case NAVDIR_DOWN: return reader::Direction::Down;
    case NAVDIR_NEXT: return reader::Direction::Next;
    case NAVDIR_PREVIOUS: return reader::Direction::Previous;
    default: return std::nullopt;
    }
}

// What the table's state says, gathered on the window's thread.
struct StateAnswer {
    // Keeps its default when the table itself is asked about.
    reader::CellStates cell;
    bool gridFocused = false;
};

}  // namespace

void notifyMsaa(HWND grid, const reader::Notice& notice, int currentIndex)
{
    // raiseInOrder() settles which events are raised and in what order; the callback only
    // translates. A client resolves OBJID_CLIENT by asking the window for its object, then uses
    // the child id on it, so index 0 must go out as child 1.
    reader::raiseInOrder(notice, [grid, currentIndex](reader::Event event) {
        NotifyWinEvent(event == reader::Event::Selection ? EVENT_OBJECT_SELECTION : EVENT_OBJECT_FOCUS, grid,
                       OBJID_CLIENT, childIdOf(currentIndex));
    });
}

void MsaaGrid::disconnect()
{
    // The pointer is cleared before clients are cut off, so a call that still gets in finds no
    // reader. A second disconnect() gets null back from the exchange and does nothing.
    if (!reader_.exchange(nullptr))
        return;
    // Drops the references remote clients hold; they now get an error.
    AddRef();
    // The extra reference keeps this object alive through the call, even if the ones dropped were
    // the last. Pointers held inside the process are not cut, which is why the methods still test
    // reader_.
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    Release();
}

template <typename Result, typename Work>
HRESULT MsaaGrid::ask(Result& out, Work work)
{
    // The work may outlast the caller's hold on this object, so the lambda carries its own
    // reference and a copy of the work. reader_ is read once, on the thread that also runs
    // disconnect(), so it cannot be cleared between the test and the use. An empty optional means
    // the window has gone; a Result that is itself optional, as in get_accFocus(), keeps its own
    // "none" apart from that.
    return callOnWindowThread(
        hwnd_, gone,
        [self = ComRef<MsaaGrid>(this), work]() -> std::optional<Result> {
            reader::GridReader* reader = self->reader_;
            return reader ? std::optional<Result>(work(*reader)) : std::nullopt;
        },
        out);
}

// ---- IDispatch

HRESULT MsaaGrid::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT MsaaGrid::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT MsaaGrid::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT MsaaGrid::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }

// ---- the tree

HRESULT MsaaGrid::get_accParent(IDispatch** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    if (!alive())
        return gone;
    // The system's object for the grid's window (frame and client).
    return AccessibleObjectFromWindow(hwnd_, DWORD(OBJID_WINDOW), __uuidof(IDispatch),
                                      reinterpret_cast<void**>(parent));
}

HRESULT MsaaGrid::get_accChildCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    if (!alive())
        return gone;
    *count = cellCount;
    return S_OK;
}

HRESULT MsaaGrid::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    std::optional<int> index;
    // The table is not its own child, so CHILDID_SELF is refused along with ids out of range.
    if (!childOf(child, index) || !index)
        return E_INVALIDARG;
    // Cells are simple elements, answered by this object.
    return alive() ? S_FALSE : gone;
}

// ---- what an element is

HRESULT MsaaGrid::get_accName(VARIANT child, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    // The table's name is a constant and needs no trip to the window's thread.
    if (!index)
        return alive() ? answerText(widen(reader::gridName), name) : gone;
    // Asked for when a reader wants it: always the cell as it is now.
    std::string text;
    const HRESULT hr = ask(text, [cell = *index](reader::GridReader& reader) { return reader.cellName(cell); });
    return SUCCEEDED(hr) ? answerText(widen(text.c_str()), name) : hr;
}

HRESULT MsaaGrid::get_accValue(VARIANT child, BSTR* value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    std::optional<int> index;
    // Neither the table nor a cell has a value; a cell's content is read through its name.
    return childOf(child, index) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

HRESULT MsaaGrid::get_accDescription(VARIANT child, BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = nullptr;
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    if (!alive())
        return gone;
    return index ? S_FALSE : answerText(widen(reader::gridDescription), description);
}

HRESULT MsaaGrid::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role)
        return E_POINTER;
    // Set to VT_EMPTY first, so the client can clear the VARIANT whichever way the call ends.
    VariantInit(role);
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    if (!alive())
        return gone;
    setI4(role, index ? ROLE_SYSTEM_CELL : ROLE_SYSTEM_TABLE);
    return S_OK;
}

HRESULT MsaaGrid::get_accState(VARIANT child, VARIANT* state)
{
    if (!state)
        return E_POINTER;
    VariantInit(state);
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    StateAnswer answer;
    // Both facts are fetched in one trip, so they describe the same moment.
    const HRESULT hr = ask(answer, [index](reader::GridReader& reader) {
        return StateAnswer{index ? reader.cellStates(*index) : reader::CellStates{}, reader.focusedIndex().has_value()};
    });
    if (FAILED(hr))
        return hr;
    LONG flags = STATE_SYSTEM_FOCUSABLE;
    if (!index) {
        // The table counts as focused whenever the reader reports a focused cell, so table and
        // cell can both carry the flag.
        if (answer.gridFocused)
            flags |= STATE_SYSTEM_FOCUSED;
        if (!IsWindowVisible(hwnd_))
            flags |= STATE_SYSTEM_INVISIBLE;
    } else {
        // A cell that is both selected and focused reports 0x300006: focusable 0x100000,
        // selectable 0x200000, focused 4 and selected 2.
        flags |= STATE_SYSTEM_SELECTABLE;
        if (answer.cell.selected)
            flags |= STATE_SYSTEM_SELECTED;
        if (answer.cell.focused)
            flags |= STATE_SYSTEM_FOCUSED;
    }
    setI4(state, flags);
    return S_OK;
}

HRESULT MsaaGrid::get_accHelp(VARIANT child, BSTR* help)
{
    if (!help)
        return E_POINTER;
    *help = nullptr;
    std::optional<int> index;
    return childOf(child, index) ? S_FALSE : E_INVALIDARG;
}

HRESULT MsaaGrid::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic)
{
    // Either pointer may be null; whichever is given is reset before the refusal.
    if (helpFile)
        *helpFile = nullptr;
    if (topic)
        *topic = -1;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT MsaaGrid::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    if (!shortcut)
        return E_POINTER;
    *shortcut = nullptr;
    std::optional<int> index;
    return childOf(child, index) ? S_FALSE : E_INVALIDARG;
}

// ---- focus, selection and the action

HRESULT MsaaGrid::get_accFocus(VARIANT* focused)
{
    if (!focused)
        return E_POINTER;
    VariantInit(focused);
    std::optional<int> index;
    const HRESULT hr = ask(index, [](reader::GridReader& reader) { return reader.focusedIndex(); });
    if (FAILED(hr))
        return hr;
    // The call succeeded but no cell has the focus: S_FALSE goes with the empty VARIANT.
    if (!index)
        return S_FALSE;
    setI4(focused, childIdOf(*index));
    return S_OK;
}

HRESULT MsaaGrid::get_accSelection(VARIANT* selected)
{
    if (!selected)
        return E_POINTER;
    VariantInit(selected);
    int index = 0;
    // The current cell is the selection whether or not the grid has the focus, so there is no
    // empty case as in get_accFocus().
    const HRESULT hr = ask(index, [](reader::GridReader& reader) { return reader.currentIndex(); });
    if (SUCCEEDED(hr))
        setI4(selected, childIdOf(index));
    return hr;
}

HRESULT MsaaGrid::accSelect(LONG flags, VARIANT child)
{
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    // One current cell is the whole selection: it can be moved, not added
    // to, extended or removed. Taking the focus moves no mark; taking the
    // selection marks the cell.
    constexpr LONG moves = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION;
    // Both flags together (1 + 2 = 3) pass for a cell. Adding SELFLAG_ADDSELECTION (8) leaves a
    // bit outside moves and is refused. The table may take the focus but not the selection, which
    // guarantees that *index below names a cell.
    if (flags == SELFLAG_NONE || (flags & ~moves) || (!index && (flags & SELFLAG_TAKESELECTION)))
        return E_INVALIDARG;
    // Carries no news: ask() needs a result to hand back, and the HRESULT is the answer.
    bool done = false;
    return ask(done, [index, flags](reader::GridReader& reader) {
        if (flags & SELFLAG_TAKEFOCUS)
            reader.focus();
        if (flags & SELFLAG_TAKESELECTION)
            reader.mark(*index);
        return true;
    });
}

HRESULT MsaaGrid::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (!action)
        return E_POINTER;
    *action = nullptr;
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    if (!index)
        return DISP_E_MEMBERNOTFOUND;
    return alive() ? answerText(widen(reader::markActionName), action) : gone;
}

HRESULT MsaaGrid::accDoDefaultAction(VARIANT child)
{
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    if (!index)
        return DISP_E_MEMBERNOTFOUND;
    bool done = false;
    // The same step as accSelect() with SELFLAG_TAKESELECTION: the cell is marked and the focus is
    // not asked for.
    return ask(done, [cell = *index](reader::GridReader& reader) {
        reader.mark(cell);
        return true;
    });
}

// ---- where things are

HRESULT MsaaGrid::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    std::optional<int> index;
    if (!childOf(child, index))
        return E_INVALIDARG;
    Rect r;
    // Screen coordinates, as MSAA expects. The four outputs are written only on success.
    const HRESULT hr = ask(r, [index](reader::GridReader& reader) {
        return index ? reader.cellOnScreen(*index) : reader.tableOnScreen();
    });
    if (SUCCEEDED(hr)) {
        *left = r.left;
        *top = r.top;
        *width = r.width;
        *height = r.height;
    }
    return hr;
}

HRESULT MsaaGrid::accNavigate(LONG direction, VARIANT start, VARIANT* end)
{
    if (!end)
        return E_POINTER;
    VariantInit(end);
    std::optional<int> from;
    if (!childOf(start, from))
        return E_INVALIDARG;
    // Stays empty when there is nowhere to go, which becomes S_FALSE below. For First and Last the
    // starting cell is just a placeholder.
    std::optional<grid::Cell> to;
    if (!from) {
        // Into the table; its siblings are the window's business.
        if (direction == NAVDIR_FIRSTCHILD)
            to = reader::neighbour({}, reader::Direction::First);
        else if (direction == NAVDIR_LASTCHILD)
            to = reader::neighbour({}, reader::Direction::Last);
    } else {
        const std::optional<reader::Direction> way = directionOf(direction);
        if (!way)
            return E_INVALIDARG;  // a cell has no children
        // The way there and back is child id, index, cell, neighbour, index, child id; starting
        // from child 1, cellOf() gets index 0.
        to = reader::neighbour(reader::cellOf(*from), *way);
    }
    if (!alive())
        return gone;
    if (!to)
        return S_FALSE;
    setI4(end, childIdOf(reader::indexOf(*to)));
    return S_OK;
}

HRESULT MsaaGrid::accHitTest(LONG x, LONG y, VARIANT* child)
{
    if (!child)
        return E_POINTER;
    VariantInit(child);
    reader::Hit hit;
    const HRESULT hr = ask(hit, [x, y](reader::GridReader& reader) { return reader.hitTestScreen({x, y}); });
    if (FAILED(hr))
        return hr;
    // A hit on the table outside its cells answers CHILDID_SELF; a point outside the table leaves
    // the VARIANT empty.
    switch (hit.kind) {
    case reader::Hit::Nothing: return S_FALSE;
    case reader::Hit::Table: setI4(child, CHILDID_SELF); break;
    case reader::Hit::Cell: setI4(child, childIdOf(reader::indexOf(hit.cell))); break;
    }
    return S_OK;
}

// Names and values are read-only for clients.
HRESULT MsaaGrid::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT MsaaGrid::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace tavrin::win32
