/*
 * Answers UI Automation calls about the grid with two kinds of provider: GridAutomation for the
 * table, and a CellAutomation made anew whenever a cell is handed out. A cell holds a counted
 * reference to the root and a fixed position, and asks the grid for the rest through
 * root_.onGridThread. The root's grid_ is therefore the one link to the grid, and once it is null,
 * work for root and cells alike ends in elementNotAvailable. uiaCore finds the system library's
 * functions at run time; raising events and fetching the host provider are skipped when their
 * functions are missing.
 */
#include "gridautomation.h"

#include <string>
#include <type_traits>

#include "drawgrid.h"
#include "gridaccessible.h"
#include "widetext.h"
#include "windowthread.h"
#include "wintypes.h"

namespace tavrin::win32 {

namespace {

// VARIANT_TRUE is -1, all bits set, so a C++ bool, which converts to 1, must not be stored in
// boolVal directly.
void setBool(VARIANT* v, bool value)
{
    v->vt = VT_BOOL;
    v->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setInt(VARIANT* v, LONG value)
{
    v->vt = VT_I4;
    v->lVal = value;
}

// Expects a VARIANT fresh from VariantInit. vt is set last, once the string exists, so on failure
// the value stays VT_EMPTY and clearing it frees nothing.
HRESULT setText(VARIANT* v, const std::wstring& text)
{
    v->bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!v->bstrVal)
        return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
    return S_OK;
}

// A rectangle of the grid's client area, on the screen.
UiaRect screenRect(HWND hwnd, const Rect& client)
{
    RECT r = toRECT(client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // UiaRect holds a position and a size, not two corners: a RECT from 100,50 to 110,70 becomes
    // 100, 50, 10, 20.
    return {double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

// Hands out an object that already exists, with a reference added for the client. Callers spell
// out Interface, since a GridAutomation pointer and the out pointer would otherwise deduce two
// different types. New cells do not pass through here: they start with a count of 1 that the
// client takes over.
template <typename Interface>
HRESULT answer(Interface* object, Interface** out)
{
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

// One cell of the grid, named and placed as the grid says when asked.
class CellAutomation final : public IRawElementProviderSimple,
                             public IRawElementProviderFragment,
                             public IGridItemProvider,
                             public ITableItemProvider,
                             public ISelectionItemProvider {
public:
    // root_ is a plain reference, so this AddRef, matched by the destructor's Release, is what
    // keeps the root valid for as long as the cell exists, even if the client has let go of the
    // root.
    CellAutomation(GridAutomation& root, grid::Cell cell) : root_(root), cell_(cell) { root_.AddRef(); }
    // A copy would run the destructor's root_.Release() without an AddRef of its own.
    CellAutomation(const CellAutomation&) = delete;
    CellAutomation& operator=(const CellAutomation&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Each of the five bases brings its own IUnknown, so a request for IUnknown must go
        // through one fixed base. COM compares that pointer to tell whether two interfaces belong
        // to the same object.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
            *object = static_cast<IRawElementProviderSimple*>(this);
        else if (riid == __uuidof(IRawElementProviderFragment))
            *object = static_cast<IRawElementProviderFragment*>(this);
        else if (riid == __uuidof(IGridItemProvider))
            *object = static_cast<IGridItemProvider*>(this);
        else if (riid == __uuidof(ITableItemProvider))
            *object = static_cast<ITableItemProvider*>(this);
        else if (riid == __uuidof(ISelectionItemProvider))
            *object = static_cast<ISelectionItemProvider*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // When the count reaches 0, the destructor also gives up the cell's hold on the root.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override
    {
        if (!provider)
            return E_POINTER;
        *provider = nullptr;
        // Asked on the grid's thread although the answer does not depend on the grid, so a cell of
        // a vanished grid offers no patterns.
        return root_.onGridThread([this, pattern, provider](DrawGrid&) {
            switch (pattern) {
            case UIA_GridItemPatternId: *provider = static_cast<IGridItemProvider*>(this); break;
            case UIA_TableItemPatternId: *provider = static_cast<ITableItemProvider*>(this); break;
            case UIA_SelectionItemPatternId: *provider = static_cast<ISelectionItemProvider*>(this); break;
            // Returns ahead of the AddRef below, which would otherwise go through a null pointer.
            // S_OK with null says that the pattern is not supported.
            default: return S_OK;
            }
            (*provider)->AddRef();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        VariantInit(value);
        return root_.onGridThread([this, property, value](DrawGrid& grid) {
            switch (property) {
            case UIA_ControlTypePropertyId: setInt(value, uia::dataItemControlType); break;
            // Fetched at each call and not stored, so a provider that a client has held for long
            // still gives the cell's present name.
            case UIA_NamePropertyId: return setText(value, widen(grid.cellName(cell_).c_str()));
            case UIA_AutomationIdPropertyId:
                // Counts from 1 with the column first: the cell in column 0 of row 0 is "Zelle
                // 1,1", and column 4 of row 2 is "Zelle 5,3".
                return setText(value, L"Zelle " + std::to_wstring(cell_.col + 1) + L"," + std::to_wstring(cell_.row + 1));
            // Both conditions are needed: the grid keeps a current cell while the focus is
            // elsewhere.
            case UIA_HasKeyboardFocusPropertyId: setBool(value, grid.focused() && grid.current() == cell_); break;
            case UIA_IsKeyboardFocusablePropertyId: setBool(value, true); break;
            default: break;  // empty: UI Automation's own default
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        if (!host)
            return E_POINTER;
        *host = nullptr;  // a fragment inside the grid's window
        return S_OK;
    }

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** to) override
    {
        if (!to)
            return E_POINTER;
        *to = nullptr;
        return root_.onGridThread([this, direction, to](DrawGrid&) {
            // Child ids start at 1 and index at 0. For the first cell index is 0, so it has no
            // previous sibling, and its next one is index 1, which is child 2. The last cell has
            // index cellCount - 1 and no next sibling. Siblings run on across row ends.
            const LONG index = childIdOf(cell_) - 1;
            switch (direction) {
            case NavigateDirection_Parent: return answer<IRawElementProviderFragment>(&root_, to);
            case NavigateDirection_NextSibling:
                if (index + 1 < cellCount)
                    return neighbour(index + 1, to);
                break;
            case NavigateDirection_PreviousSibling:
                if (index > 0)
                    return neighbour(index - 1, to);
                break;
            default: break;  // a cell has no children
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        return root_.onGridThread([this, id](DrawGrid&) {
            // Unique within the window, whose own id goes in front.
            *id = SafeArrayCreateVector(VT_I4, 0, 2);
            // SafeArrayCreateVector returns null when it fails, and the puts below need a real
            // array.
            if (!*id)
                return E_OUTOFMEMORY;
            LONG at = 0;
            LONG part = uia::appendRuntimeId;
            SafeArrayPutElement(*id, &at, &part);
            at = 1;
            // Each request for a cell makes a new object, so UI Automation needs this id to see
            // that two objects stand for the same cell. It must depend on nothing but the
            // position.
            part = childIdOf(cell_);
            SafeArrayPutElement(*id, &at, &part);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override
    {
        if (!rect)
            return E_POINTER;
        *rect = {};
        return root_.onGridThread([this, rect](DrawGrid& grid) {
            *rect = screenRect(grid.handle(), grid::cellRect(cell_));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override
    {
        if (!roots)
            return E_POINTER;
        *roots = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override
    {
        return root_.onGridThread([this](DrawGrid& grid) {
            // true asks for the focus along with the cell; Select passes false and leaves the
            // focus where it is.
            grid.chooseCell(cell_, true);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override
    {
        if (!root)
            return E_POINTER;
        // Needs neither the grid nor its thread: the cell's own reference keeps the root alive, so
        // this works even when the grid has gone.
        return answer<IRawElementProviderFragmentRoot>(&root_, root);
    }

    // IGridItemProvider
    HRESULT STDMETHODCALLTYPE get_Row(int* row) override { return number(row, cell_.row); }
    // Rows and columns count from 0 here, unlike in the automation id.
    HRESULT STDMETHODCALLTYPE get_Column(int* column) override { return number(column, cell_.col); }
    HRESULT STDMETHODCALLTYPE get_RowSpan(int* span) override { return number(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* span) override { return number(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** grid) override
    {
        if (!grid)
            return E_POINTER;
        return answer<IRawElementProviderSimple>(&root_, grid);
    }

    // ITableItemProvider: no headers.
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** items) override { return noArray(items); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** items) override { return noArray(items); }

    // ISelectionItemProvider: selecting a cell chooses it as a click does.
    HRESULT STDMETHODCALLTYPE Select() override
    {
        return root_.onGridThread([this](DrawGrid& grid) {
            grid.chooseCell(cell_, false);
            return S_OK;
        });
    }
    // Succeeds for the cell that is already selected and refuses any other; either way the
    // selection stays as it is.
    HRESULT STDMETHODCALLTYPE AddToSelection() override
    {
        // Only the one current cell is ever selected.
        return root_.onGridThread(
            [this](DrawGrid& grid) { return grid.current() == cell_ ? S_OK : uia::invalidOperation; });
    }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override
    {
        // Taking away the current cell would leave nothing selected, which get_IsSelectionRequired
        // rules out. For any other cell there is nothing to remove, so the call succeeds.
        return root_.onGridThread([this](DrawGrid& grid) { return grid.current() == cell_ ? uia::invalidOperation : S_OK; });
    }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) override
    {
        if (!selected)
            return E_POINTER;
        return root_.onGridThread([this, selected](DrawGrid& grid) {
            *selected = grid.current() == cell_;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) override
    {
        if (!container)
            return E_POINTER;
        return answer<IRawElementProviderSimple>(&root_, container);
    }

private:
    // Private, so that cells are deleted through Release alone. The root's last reference may be
    // the one given back here, in which case the root is deleted too.
    ~CellAutomation() { root_.Release(); }

    // Shared by the row, column and span methods. The value is known beforehand, but it is
    // delivered on the grid's thread so that the call fails once the grid has gone.
    HRESULT number(int* out, int value)
    {
        if (!out)
            return E_POINTER;
        return root_.onGridThread([out, value](DrawGrid&) {
            *out = value;
            return S_OK;
        });
    }
    HRESULT noArray(SAFEARRAY** items)
    {
        if (!items)
            return E_POINTER;
        *items = nullptr;
        return S_OK;
    }
    // index counts from 0 and has to be in range already, as Navigate makes sure; cellOfChild
    // wants ids from 1, hence the + 1. The new cell's first reference passes to the client, so
    // there is no AddRef.
    HRESULT neighbour(LONG index, IRawElementProviderFragment** to)
    {
        *to = new CellAutomation(root_, cellOfChild(index + 1));
        return S_OK;
    }

    LONG references_ = 1;
    // Also the cell's way to the grid: it keeps no DrawGrid pointer of its own that could be left
    // dangling.
    GridAutomation& root_;
    const grid::Cell cell_;
};

}  // namespace

// Filled in at the first call and kept from then on. C++ runs the initialiser of a local static
// once, even when several threads arrive together. The library stays loaded, because the pointers
// into it remain in use.
UiaCore& uiaCore()
{
    static UiaCore core = [] {
        UiaCore found;
        // Windows' own copy, never one beside the program.
        if (const HMODULE dll = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            const auto get = [dll](auto& function, const char* name) {
                // The target type is taken from the member itself, so the name and the member must
                // match. A name the library does not export leaves null in its member, which is
                // why users test a pointer before calling it.
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    reinterpret_cast<void*>(GetProcAddress(dll, name)));
            };
            get(found.returnRawElementProvider, "UiaReturnRawElementProvider");
            get(found.hostProviderFromHwnd, "UiaHostProviderFromHwnd");
            get(found.raiseAutomationEvent, "UiaRaiseAutomationEvent");
            get(found.clientsAreListening, "UiaClientsAreListening");
        }
        return found;
    }();
    return core;
}

GridAutomation::GridAutomation(DrawGrid& grid) : grid_(&grid), hwnd_(grid.handle()) {}

// Serves the cells as well, through root_. As work is captured by reference, it must have finished
// by the time this returns.
template <typename Work>
HRESULT GridAutomation::onGridThread(Work work)
{
    return callOnWindowThread(hwnd_, uia::elementNotAvailable, [this, &work]() -> HRESULT {
        // Clients may hold providers longer than the grid lives, so grid_ is tested on the grid's
        // thread at the moment the work runs.
        if (!grid_)
            return uia::elementNotAvailable;
        return work(*grid_);
    });
}

// Returns a new object with one reference, which the caller must release or pass on.
IRawElementProviderSimple* GridAutomation::cellProvider(grid::Cell cell)
{
    return new CellAutomation(*this, cell);
}

// The same kind of object as from cellProvider, but through its fragment base. The two bases have
// different addresses, so the compiler has to make the conversion.
IRawElementProviderFragment* GridAutomation::cellFragment(grid::Cell cell)
{
    return new CellAutomation(*this, cell);
}

// Reads grid_ directly, without onGridThread, so it belongs on the grid's thread.
void GridAutomation::raiseFocusChanged(grid::Cell current)
{
    const UiaCore& core = uiaCore();
    // The order matters: the pointers are tested before clientsAreListening is called through one
    // of them. With nobody listening, no cell is made.
    if (!grid_ || !core.raiseAutomationEvent || !core.clientsAreListening || !core.clientsAreListening())
        return;
    IRawElementProviderSimple* cell = cellProvider(current);
    core.raiseAutomationEvent(cell, uia::automationFocusChangedEvent);
    // Gives back the reference from cellProvider. Without it each focus change would leave behind
    // a cell, and with it a hold on the root.
    cell->Release();
}

// ---- IUnknown

HRESULT GridAutomation::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // As in the cells, IUnknown goes through one fixed base so that the root keeps a single
    // identity.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
        *object = static_cast<IRawElementProviderSimple*>(this);
    else if (riid == __uuidof(IRawElementProviderFragment))
        *object = static_cast<IRawElementProviderFragment*>(this);
    else if (riid == __uuidof(IRawElementProviderFragmentRoot))
        *object = static_cast<IRawElementProviderFragmentRoot*>(this);
    else if (riid == __uuidof(IGridProvider))
        *object = static_cast<IGridProvider*>(this);
    else if (riid == __uuidof(ITableProvider))
        *object = static_cast<ITableProvider*>(this);
    else if (riid == __uuidof(ISelectionProvider))
        *object = static_cast<ISelectionProvider*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG GridAutomation::AddRef() { return ULONG(InterlockedIncrement(&references_)); }

ULONG GridAutomation::Release()
{
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return ULONG(left);
}

// ---- IRawElementProviderSimple

HRESULT GridAutomation::get_ProviderOptions(ProviderOptions* options)
{
    if (!options)
        return E_POINTER;
    // Not UseComThreading: calls come on UI Automation's threads and are
    // carried over to the grid's (Wine 8 hangs with COM threading).
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
}

HRESULT GridAutomation::GetPatternProvider(PATTERNID pattern, IUnknown** provider)
{
    if (!provider)
        return E_POINTER;
    *provider = nullptr;
    return onGridThread([this, pattern, provider](DrawGrid&) {
        switch (pattern) {
        case UIA_GridPatternId: *provider = static_cast<IGridProvider*>(this); break;
        case UIA_TablePatternId: *provider = static_cast<ITableProvider*>(this); break;
        case UIA_SelectionPatternId: *provider = static_cast<ISelectionProvider*>(this); break;
        // An unknown pattern leaves here with null and S_OK, before the AddRef that needs a real
        // pointer.
        default: return S_OK;
        }
        (*provider)->AddRef();
        return S_OK;
    });
}

HRESULT GridAutomation::GetPropertyValue(PROPERTYID property, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    return onGridThread([property, value](DrawGrid& grid) {
        switch (property) {
        case UIA_ControlTypePropertyId: setInt(value, uia::tableControlType); break;
        // Name and automation id are the same text, taken from GridAccessible so that MSAA and UI
        // Automation clients meet the table under one name.
        case UIA_NamePropertyId:
        case UIA_AutomationIdPropertyId: return setText(value, GridAccessible::tableName);
        case UIA_HasKeyboardFocusPropertyId: setBool(value, grid.focused()); break;
        case UIA_IsKeyboardFocusablePropertyId: setBool(value, true); break;
        default: break;  // the host window's, or UI Automation's default
        }
        return S_OK;
    });
}

HRESULT GridAutomation::get_HostRawElementProvider(IRawElementProviderSimple** host)
{
    if (!host)
        return E_POINTER;
    *host = nullptr;
    const UiaCore& core = uiaCore();
    // Without the library function the call still succeeds, with a null host.
    if (!core.hostProviderFromHwnd)
        return S_OK;
    // Capturing core by reference is sound because it refers to uiaCore's static object, not to a
    // local one.
    return onGridThread([&core, host](DrawGrid& grid) { return core.hostProviderFromHwnd(grid.handle(), host); });
}

// ---- IRawElementProviderFragment

HRESULT GridAutomation::Navigate(NavigateDirection direction, IRawElementProviderFragment** to)
{
    if (!to)
        return E_POINTER;
    *to = nullptr;
    // The root's parent and siblings are its window's, found by UI
    // Automation itself.
    return onGridThread([this, direction, to](DrawGrid&) {
        // Cell takes the column before the row. The last child is the same cell as MSAA's child
        // cellCount, and any other direction leaves null with S_OK.
        if (direction == NavigateDirection_FirstChild)
            *to = cellFragment({0, 0});
        else if (direction == NavigateDirection_LastChild)
            *to = cellFragment({grid::ColCount - 1, grid::RowCount - 1});
        return S_OK;
    });
}

HRESULT GridAutomation::GetRuntimeId(SAFEARRAY** id)
{
    if (!id)
        return E_POINTER;
    *id = nullptr;  // the host window's
    return S_OK;
}

HRESULT GridAutomation::get_BoundingRectangle(UiaRect* rect)
{
    if (!rect)
        return E_POINTER;
    *rect = {};
    return onGridThread([rect](DrawGrid& grid) {
        *rect = screenRect(grid.handle(), {0, 0, grid::clientSize.width, grid::clientSize.height});
        return S_OK;
    });
}

HRESULT GridAutomation::GetEmbeddedFragmentRoots(SAFEARRAY** roots)
{
    if (!roots)
        return E_POINTER;
    *roots = nullptr;
    return S_OK;
}

HRESULT GridAutomation::SetFocus()
{
    // The leading :: picks the Win32 function, as a plain SetFocus would mean this method. Win32
    // gives the focus to windows of the calling thread's queue, hence the switch of threads.
    return onGridThread([](DrawGrid& grid) {
        ::SetFocus(grid.handle());
        return S_OK;
    });
}

HRESULT GridAutomation::get_FragmentRoot(IRawElementProviderFragmentRoot** root)
{
    if (!root)
        return E_POINTER;
    return answer<IRawElementProviderFragmentRoot>(this, root);
}

// ---- IRawElementProviderFragmentRoot

HRESULT GridAutomation::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** at)
{
    if (!at)
        return E_POINTER;
    *at = nullptr;
    return onGridThread([this, x, y, at](DrawGrid& grid) {
        // UI Automation passes fractions of a pixel; the conversion cuts them off, so 100.7
        // becomes 100.
        POINT p{LONG(x), LONG(y)};
        ScreenToClient(grid.handle(), &p);
        RECT client;
        GetClientRect(grid.handle(), &client);
        // A point outside the client area leaves at null and still returns S_OK.
        if (!PtInRect(&client, p))
            return S_OK;
        // The strips beside the cells are the table's own.
        const RECT cells = toRECT(grid::allCells);
        if (PtInRect(&cells, p)) {
            *at = cellFragment(grid::cellAt({p.x, p.y}));
            return S_OK;
        }
        // The root already exists, so answer adds a reference for the client; the new cell above
        // brought its own.
        return answer<IRawElementProviderFragment>(this, at);
    });
}

HRESULT GridAutomation::GetFocus(IRawElementProviderFragment** focused)
{
    if (!focused)
        return E_POINTER;
    *focused = nullptr;
    return onGridThread([this, focused](DrawGrid& grid) {
        // Names the current cell and not the table, in line with the cell's own HasKeyboardFocus.
        // Without the focus the result is null.
        if (grid.focused())
            *focused = cellFragment(grid.current());
        return S_OK;
    });
}

// ---- IGridProvider

HRESULT GridAutomation::GetItem(int row, int column, IRawElementProviderSimple** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // Without this test a column equal to ColCount in row 0 would get the child id ColCount + 1,
    // which belongs to the first cell of row 1. The check runs before the grid is asked, so bad
    // indexes give E_INVALIDARG in any case.
    if (row < 0 || row >= grid::RowCount || column < 0 || column >= grid::ColCount)
        return E_INVALIDARG;
    // UI Automation names the row first and Cell the column first, so the two change places
    // inside.
    return onGridThread([this, row, column, item](DrawGrid&) {
        *item = cellProvider({column, row});
        return S_OK;
    });
}

HRESULT GridAutomation::get_RowCount(int* count)
{
    if (!count)
        return E_POINTER;
    return onGridThread([count](DrawGrid&) {
        *count = grid::RowCount;
        return S_OK;
    });
}

HRESULT GridAutomation::get_ColumnCount(int* count)
{
    if (!count)
        return E_POINTER;
    return onGridThread([count](DrawGrid&) {
        *count = grid::ColCount;
        return S_OK;
    });
}

// ---- ITableProvider

HRESULT GridAutomation::GetRowHeaders(SAFEARRAY** headers)
{
    // A null array with S_OK means that there are no headers, as in the cells' own header methods.
    if (!headers)
        return E_POINTER;
    *headers = nullptr;
    return S_OK;
}

HRESULT GridAutomation::GetColumnHeaders(SAFEARRAY** headers)
{
    if (!headers)
        return E_POINTER;
    *headers = nullptr;
    return S_OK;
}

HRESULT GridAutomation::get_RowOrColumnMajor(uia::RowOrColumnMajor* major)
{
    if (!major)
        return E_POINTER;
    *major = uia::RowOrColumnMajor_RowMajor;
    return S_OK;
}

// ---- ISelectionProvider

HRESULT GridAutomation::GetSelection(SAFEARRAY** selection)
{
    if (!selection)
        return E_POINTER;
    *selection = nullptr;
    return onGridThread([this, selection](DrawGrid& grid) {
        *selection = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
        if (!*selection)
            return E_OUTOFMEMORY;
        // The current cell is the selection whether or not the grid has the focus, so the array
        // has exactly one element, at index 0.
        IRawElementProviderSimple* cell = cellProvider(grid.current());
        LONG at = 0;
        const HRESULT put = SafeArrayPutElement(*selection, &at, static_cast<IUnknown*>(cell));
        // The array takes a reference of its own when the cell is put in, so the one from
        // cellProvider is given back. The cell then lives until the array is destroyed; if the put
        // failed, it is deleted here.
        cell->Release();
        return put;
    });
}

HRESULT GridAutomation::get_CanSelectMultiple(BOOL* can)
{
    // Goes with AddToSelection, which refuses a second cell.
    if (!can)
        return E_POINTER;
    *can = FALSE;
    return S_OK;
}

HRESULT GridAutomation::get_IsSelectionRequired(BOOL* required)
{
    // Goes with RemoveFromSelection, which refuses to take away the current cell.
    if (!required)
        return E_POINTER;
    *required = TRUE;
    return S_OK;
}

}  // namespace tavrin::win32
