/*
 * Answers MSAA calls about the grid, for the table itself and for its cells, which are told apart
 * by a child id and have no objects of their own. A typical call checks its out pointer, empties
 * the result, has childOf turn the VARIANT into an id and hands a lambda to onGridThread, which
 * runs it with the live DrawGrid or returns gone. grid_ ties the object to the grid: disconnect
 * clears it, and work that needs the grid is refused from then on, while references may keep the
 * object itself alive. notifyCurrentCell goes the other way and raises events that carry the same
 * child ids.
 */
#include "gridaccessible.h"

#include <string>

#include "drawgrid.h"
#include "widetext.h"
#include "windowthread.h"
#include "wintypes.h"

namespace tavrin::win32 {

namespace {

// What a client gets from an object whose window has gone.
constexpr HRESULT gone = RPC_E_DISCONNECTED;

// The child a VARIANT names: CHILDID_SELF or 1..cellCount; false for
// anything else.
bool childOf(const VARIANT& v, LONG& child)
{
    // The type is tested first, because lVal means nothing in a VARIANT of another type. With 1920
    // cells, 0 to 1920 pass, and -1 or 1921 fail. On failure child stays unset, so callers must
    // not read it.
    if (v.vt != VT_I4 || v.lVal < CHILDID_SELF || v.lVal > cellCount)
        return false;
    child = v.lVal;
    return true;
}

void setChild(VARIANT* v, LONG child)
{
    v->vt = VT_I4;
    v->lVal = child;
}

// The BSTR is new and becomes the client's to free. An empty text still gives a non-null BSTR, so
// null means that memory ran out.
HRESULT answerText(const std::wstring& text, BSTR* out)
{
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A cell's rectangle, or the whole client area, on the screen.
RECT screenRect(HWND hwnd, LONG child)
{
    RECT r;
    if (child == CHILDID_SELF) {
        GetClientRect(hwnd, &r);
    } else {
        r = toRECT(grid::cellRect(cellOfChild(child)));
    }
    // Both branches leave client coordinates in r, so one mapping serves both. A RECT is laid out
    // as two POINTs, and with a count of 2 MapWindowPoints treats them as a rectangle, keeping
    // left and right in order for a mirrored window.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

void notifyCurrentCell(HWND grid, grid::Cell current, bool moved, bool focused)
{
    const LONG child = childIdOf(current);
    // The two flags are independent: gaining the focus without a move raises the focus event
    // alone, and a move in a grid without the focus raises the selection event alone. When both
    // are set, the selection comes first.
    if (moved)
        NotifyWinEvent(EVENT_OBJECT_SELECTION, grid, OBJID_CLIENT, child);
    if (focused)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, grid, OBJID_CLIENT, child);
}

// The count starts at 1, which is the creator's own reference. The handle is kept beside grid_ so
// that onGridThread can name the window without reading grid_ on a client's thread.
GridAccessible::GridAccessible(DrawGrid& grid) : grid_(&grid), hwnd_(grid.handle()) {}

// Belongs on the grid's thread: grid_ has no lock, and onGridThread's lambda reads it there. A
// second call finds grid_ null and does nothing.
void GridAccessible::disconnect()
{
    if (!grid_)
        return;
    // Cleared before the clients are cut off, so a call that still gets through finds no grid.
    grid_ = nullptr;
    // Drops the references remote clients hold; they now get an error.
    AddRef();
    // This may give up the last references but the one just taken, which keeps the object alive
    // until the call has returned.
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    // May delete the object, so no member can be touched after it.
    Release();
}

// Runs work on the thread that owns hwnd_ and passes its result back. work is captured by
// reference, so it has to be finished before this function returns.
template <typename Work>
HRESULT GridAccessible::onGridThread(Work work)
{
    return callOnWindowThread(hwnd_, gone, [this, &work]() -> HRESULT {
        // Tested inside the lambda and not before the switch of threads: the grid can go between a
        // client's call and the moment the work runs.
        if (!grid_)
            return gone;
        return work(*grid_);
    });
}

// ---- IUnknown

HRESULT GridAccessible::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // __uuidof, not IID_IAccessible: Debian's liboleacc.a has its own copy,
    // which does not compare equal with the one clients pass.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
        *object = static_cast<IAccessible*>(this);
        // The three interfaces form one line of inheritance, so the same pointer serves them all
        // and the object keeps a single IUnknown identity. The added reference is the client's to
        // release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Interlocked because the count does not go through onGridThread and can change on several threads
// at once.
ULONG GridAccessible::AddRef() { return ULONG(InterlockedIncrement(&references_)); }

ULONG GridAccessible::Release()
{
    // The new count is kept in a local, since references_ is gone once the object has been
    // deleted.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return ULONG(left);
}

// ---- IDispatch

HRESULT GridAccessible::GetTypeInfoCount(UINT* count)
{
    // Zero matches the E_NOTIMPL of the three methods below; a count of 1 would invite calls to
    // GetTypeInfo.
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT GridAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT GridAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT GridAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

// ---- IAccessible: the tree

HRESULT GridAccessible::get_accParent(IDispatch** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    // The system's object for the grid's window (frame and client).
    return onGridThread([parent](DrawGrid& grid) {
        return AccessibleObjectFromWindow(grid.handle(), DWORD(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(parent));
    });
}

HRESULT GridAccessible::get_accChildCount(LONG* count)
{
    if (!count)
        return E_POINTER;
    // The count is a constant, but asking on the grid's thread makes the call fail with gone once
    // the grid has vanished. get_accRole and get_accChild do the same.
    return onGridThread([count](DrawGrid&) {
        *count = cellCount;
        return S_OK;
    });
}

HRESULT GridAccessible::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    LONG id;
    // CHILDID_SELF is a valid element but not a child, so it is refused here although childOf
    // accepts it.
    if (!childOf(child, id) || id == CHILDID_SELF)
        return E_INVALIDARG;
    // Cells are simple elements, answered by this object.
    return onGridThread([](DrawGrid&) { return S_FALSE; });
}

// ---- IAccessible: what an element is

HRESULT GridAccessible::get_accName(VARIANT child, BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    LONG id;
    // The id is checked on the client's thread, before the grid is asked, so a bad id gives
    // E_INVALIDARG even after disconnect.
    if (!childOf(child, id))
        return E_INVALIDARG;
    return onGridThread([id, name](DrawGrid& grid) {
        // Asked for when a reader wants it: always the cell as it is now.
        return answerText(id == CHILDID_SELF ? tableName : widen(grid.cellName(cellOfChild(id)).c_str()), name);
    });
}

HRESULT GridAccessible::get_accValue(VARIANT child, BSTR* value)
{
    if (!value)
        return E_POINTER;
    *value = nullptr;
    LONG id;
    // Tells an element that exists but has no value from an id that names nothing.
    return childOf(child, id) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

HRESULT GridAccessible::get_accDescription(VARIANT child, BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = nullptr;
    LONG id;
    // S_FALSE with a null string: the element exists and has no description. get_accHelp and
    // get_accKeyboardShortcut answer in the same way.
    return childOf(child, id) ? S_FALSE : E_INVALIDARG;
}

HRESULT GridAccessible::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role)
        return E_POINTER;
    VariantInit(role);
    LONG id;
    if (!childOf(child, id))
        return E_INVALIDARG;
    return onGridThread([id, role](DrawGrid&) {
        setChild(role, id == CHILDID_SELF ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_CELL);
        return S_OK;
    });
}

HRESULT GridAccessible::get_accState(VARIANT child, VARIANT* state)
{
    if (!state)
        return E_POINTER;
    VariantInit(state);
    LONG id;
    if (!childOf(child, id))
        return E_INVALIDARG;
    // The flags add up. In a focused grid the current cell is focusable, selectable, selected and
    // focused, while any other cell is just focusable and selectable. Without the focus the
    // current cell stays selected.
    return onGridThread([id, state](DrawGrid& grid) {
        const bool focused = grid.focused();
        LONG flags = STATE_SYSTEM_FOCUSABLE;
        if (id == CHILDID_SELF) {
            if (focused)
                flags |= STATE_SYSTEM_FOCUSED;
            if (!IsWindowVisible(grid.handle()))
                flags |= STATE_SYSTEM_INVISIBLE;
        } else {
            flags |= STATE_SYSTEM_SELECTABLE;
            if (cellOfChild(id) == grid.current()) {
                flags |= STATE_SYSTEM_SELECTED;
                if (focused)
                    flags |= STATE_SYSTEM_FOCUSED;
            }
        }
        setChild(state, flags);
        return S_OK;
    });
}

HRESULT GridAccessible::get_accHelp(VARIANT child, BSTR* help)
{
    if (!help)
        return E_POINTER;
    *help = nullptr;
    LONG id;
    return childOf(child, id) ? S_FALSE : E_INVALIDARG;
}

HRESULT GridAccessible::get_accHelpTopic(BSTR* helpFile, VARIANT, LONG* topic)
{
    // Null pointers are accepted here, unlike in the other methods. An output that is given is
    // still set, so the client does not read or free an old value.
    if (helpFile)
        *helpFile = nullptr;
    if (topic)
        *topic = -1;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT GridAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    if (!shortcut)
        return E_POINTER;
    *shortcut = nullptr;
    LONG id;
    return childOf(child, id) ? S_FALSE : E_INVALIDARG;
}

// ---- IAccessible: focus and selection

HRESULT GridAccessible::get_accFocus(VARIANT* focused)
{
    if (!focused)
        return E_POINTER;
    VariantInit(focused);
    return onGridThread([focused](DrawGrid& grid) {
        // S_FALSE leaves the VARIANT empty, as VariantInit made it: nothing in this grid has the
        // focus.
        if (!grid.focused())
            return S_FALSE;
        // The window has the focus as a whole, but it is reported on the current cell, in line
        // with the event from notifyCurrentCell.
        setChild(focused, childIdOf(grid.current()));
        return S_OK;
    });
}

HRESULT GridAccessible::get_accSelection(VARIANT* selected)
{
    if (!selected)
        return E_POINTER;
    VariantInit(selected);
    return onGridThread([selected](DrawGrid& grid) {
        // A single child id is enough, as exactly one cell is selected, with or without the focus.
        setChild(selected, childIdOf(grid.current()));
        return S_OK;
    });
}

HRESULT GridAccessible::accSelect(LONG flags, VARIANT child)
{
    LONG id;
    if (!childOf(child, id))
        return E_INVALIDARG;
    // One current cell is the whole selection: it can be moved, not added
    // to, extended or removed.
    constexpr LONG moves = SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION;
    // SELFLAG_NONE needs its own test: it is 0, has no bit outside moves and would pass the mask.
    // TAKEFOCUS with TAKESELECTION passes; adding SELFLAG_ADDSELECTION leaves a bit over and
    // fails.
    if (flags == SELFLAG_NONE || (flags & ~moves))
        return E_INVALIDARG;
    return onGridThread([id, flags](DrawGrid& grid) {
        if (id == CHILDID_SELF) {
            // The table can take the focus but cannot be selected, so TAKESELECTION alone is an
            // error for it.
            if (!(flags & SELFLAG_TAKEFOCUS))
                return E_INVALIDARG;
            // SetFocus works on windows of the calling thread's own message queue, so it has to
            // run inside this lambda.
            SetFocus(grid.handle());
            return S_OK;
        }
        // As a click on the cell: the owner is asked to select it, which
        // marks it, and it becomes current.
        grid.chooseCell(cellOfChild(id), flags & SELFLAG_TAKEFOCUS);
        return S_OK;
    });
}

HRESULT GridAccessible::get_accDefaultAction(VARIANT child, BSTR* action)
{
    if (!action)
        return E_POINTER;
    *action = nullptr;
    LONG id;
    return childOf(child, id) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

HRESULT GridAccessible::accDoDefaultAction(VARIANT child)
{
    LONG id;
    return childOf(child, id) ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
}

// ---- IAccessible: where things are

HRESULT GridAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    LONG id;
    if (!childOf(child, id))
        return E_INVALIDARG;
    return onGridThread([=](DrawGrid& grid) {
        // MSAA wants a size and not a second corner: a rectangle from 100 to 110 across gives left
        // 100 and width 10.
        const RECT r = screenRect(grid.handle(), id);
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    });
}

HRESULT GridAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end)
{
    if (!end)
        return E_POINTER;
    VariantInit(end);
    LONG from;
    if (!childOf(start, from))
        return E_INVALIDARG;
    // No step leads to the table itself, so its id is free to mean that there is nowhere to go.
    // The lambda at the end turns it into S_FALSE and leaves end empty.
    LONG to = CHILDID_SELF;
    if (from == CHILDID_SELF) {
        // Into the table; its siblings are the window's business.
        if (direction == NAVDIR_FIRSTCHILD)
            to = 1;
        else if (direction == NAVDIR_LASTCHILD)
            to = cellCount;
    } else {
        const grid::Cell cell = cellOfChild(from);
        switch (direction) {
        case NAVDIR_UP:
            if (cell.row > 0)
                to = childIdOf({cell.col, cell.row - 1});
            break;
        case NAVDIR_DOWN:
            if (cell.row < grid::RowCount - 1)
                to = childIdOf({cell.col, cell.row + 1});
            break;
        case NAVDIR_LEFT:
            // Ids run row by row, so the cell to the left is the id before. Without the column
            // test the first cell of a row would lead to the last cell of the row above.
            if (cell.col > 0)
                to = from - 1;
            break;
        case NAVDIR_RIGHT:
            if (cell.col < grid::ColCount - 1)
                to = from + 1;
            break;
        case NAVDIR_PREVIOUS:
            // Previous and next follow the ids across row ends, so just child 1 has nothing before
            // it and child cellCount nothing after it.
            if (from > 1)
                to = from - 1;
            break;
        case NAVDIR_NEXT:
            if (from < cellCount)
                to = from + 1;
            break;
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD: return E_INVALIDARG;  // a cell has no children
        default: return E_INVALIDARG;
        }
    }
    return onGridThread([to, end](DrawGrid&) {
        if (to == CHILDID_SELF)
            return S_FALSE;
        setChild(end, to);
        return S_OK;
    });
}

HRESULT GridAccessible::accHitTest(LONG x, LONG y, VARIANT* child)
{
    if (!child)
        return E_POINTER;
    VariantInit(child);
    return onGridThread([x, y, child](DrawGrid& grid) {
        POINT p{x, y};
        ScreenToClient(grid.handle(), &p);
        RECT client;
        GetClientRect(grid.handle(), &client);
        // PtInRect counts the left and top edges as inside and the right and bottom ones as
        // outside: a client area 100 wide takes x from 0 to 99.
        if (!PtInRect(&client, p))
            return S_FALSE;
        // The strips beside the cells are the table's own.
        const RECT cells = toRECT(grid::allCells);
        // cellAt is asked only about points inside allCells; any other point of the client area
        // names the table.
        setChild(child, PtInRect(&cells, p) ? childIdOf(grid::cellAt({p.x, p.y})) : CHILDID_SELF);
        return S_OK;
    });
}

HRESULT GridAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT GridAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace tavrin::win32
