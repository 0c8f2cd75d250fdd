/*
 * Serves UI Automation clients by turning their calls on the grid, and on the single cells, into
 * questions to the shared reader model. A cell object is only an index and a reference to the
 * root, so whatever can change is asked for anew, through the root's ask, which runs the work on
 * the window's thread. Facts that follow from the index or from constants are answered on the
 * calling thread, mostly after a check that the window still lives. In the other direction, tell
 * and announce raise events through the functions uiaCore looks up, and do nothing when these are
 * null or no client listens.
 */
#include "uiagrid.h"

#include <optional>
#include <string>
#include <type_traits>

#include "widetext.h"

namespace tavrin::win32 {

namespace {

// The same error that ask returns, so a client sees one answer whether the window was found gone
// by alive() or only on the way to its thread.
constexpr HRESULT gone = uia::elementNotAvailable;

// VARIANT_TRUE is -1, with all bits set, while a C++ true converts to 1, so the value is mapped
// and not just assigned.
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

// The type is set only once the string exists. When allocation fails, the VARIANT keeps the
// VT_EMPTY its caller gave it with VariantInit, and clearing it later frees nothing. On success
// the string belongs to whoever clears the VARIANT.
HRESULT setText(VARIANT* v, const std::wstring& text)
{
    v->bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!v->bstrVal)
        return E_OUTOFMEMORY;
    v->vt = VT_BSTR;
    return S_OK;
}

// What every element of the grid answers alike: enabled, a control and
// content (readers skip neither), made by Win32. Without these UI
// Automation's defaults would call every cell unavailable.
bool commonProperty(PROPERTYID property, VARIANT* value)
{
    // Returns true when the property is settled here. On false the value is untouched, still
    // empty, and the caller goes on to its own properties.
    switch (property) {
    case UIA_IsEnabledPropertyId:
    case UIA_IsControlElementPropertyId:
    case UIA_IsContentElementPropertyId:
    case UIA_IsKeyboardFocusablePropertyId: setBool(value, true); return true;
    case UIA_FrameworkIdPropertyId: setText(value, L"Win32"); return true;
    default: return false;
    }
}

// UiaRect takes a width and a height where a Windows RECT takes right and bottom edges. A cell at
// left 10, top 20, 30 wide and 40 high becomes {10, 20, 30, 40}, with no edge to work out.
UiaRect toUiaRect(const Rect& r) { return {double(r.left), double(r.top), double(r.width), double(r.height)}; }

// Hands out an object that already exists, so the caller's reference has to be added here. Call
// sites name the interface because UiaGrid has several and the pointer must become the one the
// client asked for. They also check out for null beforehand.
template <typename Interface>
HRESULT answer(Interface* object, Interface** out)
{
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

// A null array with S_OK means there are none, which is not a failure. It serves headers and
// embedded roots, and the root's runtime id.
HRESULT noArray(SAFEARRAY** items)
{
    if (!items)
        return E_POINTER;
    *items = nullptr;
    return S_OK;
}

// One cell, by its reader index: named, placed and stated as the model
// says when asked.
class UiaCell final : public ComObject<IRawElementProviderSimple, IRawElementProviderFragment, IGridItemProvider,
                                       ITableItemProvider, ISelectionItemProvider, IInvokeProvider> {
public:
    // A new cell starts with one reference, which belongs to whoever asked for it. That is why
    // Navigate and cellProvider pass on the bare result of new without AddRef. The index is not
    // checked here; it has to come from the reader model.
    UiaCell(UiaGrid& root, int index) : root_(&root), index_(index) {}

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
        if (!root_->alive())
            return gone;
        // Each interface is a base with its own IUnknown, so the cast must name the one that goes
        // with the pattern; a plain conversion to IUnknown would be ambiguous. A pattern not
        // listed gives null and S_OK, UI Automation's way of hearing that it is not supported.
        switch (pattern) {
        case UIA_GridItemPatternId: *provider = static_cast<IGridItemProvider*>(this); break;
        case UIA_TableItemPatternId: *provider = static_cast<ITableItemProvider*>(this); break;
        case UIA_SelectionItemPatternId: *provider = static_cast<ISelectionItemProvider*>(this); break;
        case UIA_InvokePatternId: *provider = static_cast<IInvokeProvider*>(this); break;
        default: return S_OK;
        }
        (*provider)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        VariantInit(value);
        if (!root_->alive())
            return gone;
        if (commonProperty(property, value))
            return S_OK;
        switch (property) {
        case UIA_ControlTypePropertyId: setInt(value, uia::dataItemControlType); return S_OK;
        case UIA_AutomationIdPropertyId: {
            // Built from the index alone, so it stays the same whatever the cell shows, unlike the
            // name. Column comes first and both count from one: column 2, row 0 gives "Zelle 3,1".
            const grid::Cell cell = reader::cellOf(index_);
            return setText(value, L"Zelle " + std::to_wstring(cell.col + 1) + L"," + std::to_wstring(cell.row + 1));
        }
        case UIA_NamePropertyId: {
            std::string name;
            // The lambda carries a copy of the index, so the work on the grid's thread does not
            // touch this cell object. The window may go after the alive() check above; ask then
            // reports that itself.
            const HRESULT hr =
                root_->ask(name, [index = index_](reader::GridReader& reader) { return reader.cellName(index); });
            return SUCCEEDED(hr) ? setText(value, widen(name.c_str())) : hr;
        }
        case UIA_HasKeyboardFocusPropertyId: {
            reader::CellStates states;
            const HRESULT hr = askStates(states);
            if (SUCCEEDED(hr))
                setBool(value, states.focused);
            return hr;
        }
        default: return S_OK;  // empty: UI Automation's own default
        }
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
        if (!root_->alive())
            return gone;
        // The model decides the order of the cells. Where it knows no neighbour, cell stays empty
        // and the client gets null with S_OK, which ends its walk.
        std::optional<grid::Cell> cell;
        switch (direction) {
        case NavigateDirection_Parent: return answer<IRawElementProviderFragment>(root_.get(), to);
        case NavigateDirection_NextSibling:
            cell = reader::neighbour(reader::cellOf(index_), reader::Direction::Next);
            break;
        case NavigateDirection_PreviousSibling:
            cell = reader::neighbour(reader::cellOf(index_), reader::Direction::Previous);
            break;
        default: break;  // a cell has no children
        }
        if (cell)
            *to = new UiaCell(*root_.get(), reader::indexOf(*cell));
        return S_OK;
    }
    // Each step of a walk makes a fresh UiaCell, so one cell may have several objects at once.
    // Clients compare runtime ids to see that these are the same element, so the id may depend on
    // nothing but the index.
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override
    {
        if (!id)
            return E_POINTER;
        *id = nullptr;
        if (!root_->alive())
            return gone;
        // Unique within the window, whose own id goes in front.
        *id = SafeArrayCreateVector(VT_I4, 0, 2);
        if (!*id)
            return E_OUTOFMEMORY;
        LONG* parts = nullptr;
        // Access locks the array. It must be unlocked again before it is handed over, as a locked
        // array cannot be destroyed by the client.
        SafeArrayAccessData(*id, reinterpret_cast<void**>(&parts));
        parts[0] = uia::appendRuntimeId;
        // Index 0 gives the parts {3, 1}, index 4 gives {3, 5}.
        parts[1] = LONG(index_) + 1;
        SafeArrayUnaccessData(*id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override
    {
        if (!rect)
            return E_POINTER;
        *rect = {};
        Rect r;
        const HRESULT hr =
            root_->ask(r, [index = index_](reader::GridReader& reader) { return reader.cellOnScreen(index); });
        if (SUCCEEDED(hr))
            *rect = toUiaRect(r);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override { return noArray(roots); }
    // A reader following its review cursor with the focus: the grid takes
    // the focus, and no cell is marked.
    HRESULT STDMETHODCALLTYPE SetFocus() override { return root_->SetFocus(); }
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override
    {
        if (!root)
            return E_POINTER;
        return answer<IRawElementProviderFragmentRoot>(root_.get(), root);
    }

    // IGridItemProvider
    HRESULT STDMETHODCALLTYPE get_Row(int* row) override { return number(row, reader::cellOf(index_).row); }
    HRESULT STDMETHODCALLTYPE get_Column(int* column) override { return number(column, reader::cellOf(index_).col); }
    HRESULT STDMETHODCALLTYPE get_RowSpan(int* span) override { return number(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ColumnSpan(int* span) override { return number(span, 1); }
    HRESULT STDMETHODCALLTYPE get_ContainingGrid(IRawElementProviderSimple** grid) override
    {
        if (!grid)
            return E_POINTER;
        return answer<IRawElementProviderSimple>(root_.get(), grid);
    }

    // ITableItemProvider: no headers.
    HRESULT STDMETHODCALLTYPE GetRowHeaderItems(SAFEARRAY** items) override { return noArray(items); }
    HRESULT STDMETHODCALLTYPE GetColumnHeaderItems(SAFEARRAY** items) override { return noArray(items); }

    // ISelectionItemProvider: selecting a cell marks it, as a click does.
    HRESULT STDMETHODCALLTYPE Select() override { return mark(); }
    HRESULT STDMETHODCALLTYPE AddToSelection() override
    {
        // Only the one current cell is ever selected.
        reader::CellStates states;
        const HRESULT hr = askStates(states);
        // Adding the cell that is already selected changes nothing and succeeds. Adding another
        // would make two, so it is refused; a client has to call Select to move the selection.
        return FAILED(hr) ? hr : states.selected ? S_OK : uia::invalidOperation;
    }
    // The mirror of AddToSelection: taking out the selected cell would leave none, which is
    // refused, while taking out an unselected one has nothing to do and succeeds.
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override
    {
        reader::CellStates states;
        const HRESULT hr = askStates(states);
        return FAILED(hr) ? hr : states.selected ? uia::invalidOperation : S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsSelected(BOOL* selected) override
    {
        if (!selected)
            return E_POINTER;
        reader::CellStates states;
        const HRESULT hr = askStates(states);
        if (SUCCEEDED(hr))
            *selected = states.selected;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_SelectionContainer(IRawElementProviderSimple** container) override
    {
        if (!container)
            return E_POINTER;
        return answer<IRawElementProviderSimple>(root_.get(), container);
    }

    // IInvokeProvider: marking the cell, its action.
    HRESULT STDMETHODCALLTYPE Invoke() override
    {
        // The mark is made before the event goes out, so a client that reads the cell on hearing
        // it finds the new state. A failed mark raises nothing, and a failure to raise does not
        // change the answer.
        const HRESULT hr = mark();
        const UiaCore& core = uiaCore();
        if (SUCCEEDED(hr) && core.raiseAutomationEvent && core.clientsAreListening && core.clientsAreListening())
            core.raiseAutomationEvent(this, uia::invokedEvent);
        return hr;
    }

private:
    // Private, so a cell cannot live on the stack or be deleted directly; only its reference count
    // ends it.
    ~UiaCell() override = default;

    // For answers that need no model, only a living window. They are given on the calling thread,
    // without the trip to the grid's.
    HRESULT number(int* out, int value)
    {
        if (!out)
            return E_POINTER;
        if (!root_->alive())
            return gone;
        *out = value;
        return S_OK;
    }
    HRESULT askStates(reader::CellStates& states)
    {
        return root_->ask(states, [index = index_](reader::GridReader& reader) { return reader.cellStates(index); });
    }
    // ask has to have a result to fill, so the work returns true and done is then ignored. Whether
    // the mark was made shows in the HRESULT.
    HRESULT mark()
    {
        bool done = false;
        return root_->ask(done, [index = index_](reader::GridReader& reader) {
            reader.mark(index);
            return true;
        });
    }

    // Keeps the root object in memory for as long as a client holds the cell, even after the
    // window has gone. Without it the alive() checks would read freed memory.
    const ComRef<UiaGrid> root_;
    const int index_;
};

}  // namespace

UiaCore& uiaCore()
{
    // A local static is initialised once even when several threads arrive together, which matters
    // as clients' calls come on UI Automation's threads. The library is not freed again, so the
    // pointers stay good.
    static UiaCore core = [] {
        UiaCore found;
        // Windows' own copy, never one beside the program.
        if (const HMODULE dll = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            // The parameter is a reference, so its type is stripped of that to get the pointer
            // type to cast to. An export the system lacks comes back null, and callers test each
            // pointer before use.
            const auto get = [dll](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    reinterpret_cast<void*>(GetProcAddress(dll, name)));
            };
            get(found.returnRawElementProvider, "UiaReturnRawElementProvider");
            get(found.hostProviderFromHwnd, "UiaHostProviderFromHwnd");
            get(found.raiseAutomationEvent, "UiaRaiseAutomationEvent");
            get(found.clientsAreListening, "UiaClientsAreListening");
            get(found.raiseNotificationEvent, "UiaRaiseNotificationEvent");
        }
        return found;
    }();
    return core;
}

IRawElementProviderSimple* UiaGrid::cellProvider(int index) { return new UiaCell(*this, index); }

void UiaGrid::tell(const reader::Notice& notice, int currentIndex)
{
    const UiaCore& core = uiaCore();
    // Asked before the cell is made, so a move costs next to nothing while nobody listens.
    if (!alive() || !core.raiseAutomationEvent || !core.clientsAreListening || !core.clientsAreListening())
        return;
    // adopt takes over the reference the new cell came with and gives it back at the end of the
    // function.
    const ComRef<IRawElementProviderSimple> cell = ComRef<IRawElementProviderSimple>::adopt(cellProvider(currentIndex));
    // The model picks the events and their order from the notice; here they only get their UI
    // Automation ids.
    reader::raiseInOrder(notice, [&core, &cell](reader::Event event) {
        core.raiseAutomationEvent(cell.get(), event == reader::Event::Selection ? uia::elementSelectedEvent
                                                                                : uia::automationFocusChangedEvent);
    });
}

void UiaGrid::announce(const std::string& text)
{
    const UiaCore& core = uiaCore();
    // Tests its own function, as a system may have raiseAutomationEvent and still lack
    // notifications.
    if (!alive() || !core.raiseNotificationEvent || !core.clientsAreListening || !core.clientsAreListening())
        return;
    // One activity for every command: a reader that is behind speaks only
    // the latest.
    const BSTR displayString = SysAllocString(widen(text.c_str()).c_str());
    const BSTR activityId = SysAllocString(L"tavrin.command");
    // Either allocation may fail, and then nothing is announced. SysFreeString accepts null, so
    // both are freed in every case.
    if (displayString && activityId)
        core.raiseNotificationEvent(this, uia::NotificationKind_ActionCompleted,
                                    uia::NotificationProcessing_ImportantMostRecent, displayString, activityId);
    SysFreeString(displayString);
    SysFreeString(activityId);
}

// ---- IRawElementProviderSimple

HRESULT UiaGrid::get_ProviderOptions(ProviderOptions* options)
{
    if (!options)
        return E_POINTER;
    // Not UseComThreading: calls come on UI Automation's threads and are
    // carried over to the grid's (Wine 8 hangs with COM threading).
    *options = ProviderOptions_ServerSideProvider;
    return S_OK;
}

HRESULT UiaGrid::GetPatternProvider(PATTERNID pattern, IUnknown** provider)
{
    if (!provider)
        return E_POINTER;
    *provider = nullptr;
    if (!alive())
        return gone;
    switch (pattern) {
    case UIA_GridPatternId: *provider = static_cast<IGridProvider*>(this); break;
    case UIA_TablePatternId: *provider = static_cast<ITableProvider*>(this); break;
    case UIA_SelectionPatternId: *provider = static_cast<ISelectionProvider*>(this); break;
    default: return S_OK;
    }
    (*provider)->AddRef();
    return S_OK;
}

HRESULT UiaGrid::GetPropertyValue(PROPERTYID property, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    if (!alive())
        return gone;
    if (commonProperty(property, value))
        return S_OK;
    switch (property) {
    case UIA_ControlTypePropertyId: setInt(value, uia::tableControlType); return S_OK;
    case UIA_NamePropertyId:
    case UIA_AutomationIdPropertyId: return setText(value, widen(reader::gridName));
    case UIA_ClassNamePropertyId: {
        // The window's class, as the host window's provider would give it
        // (Wine's does not).
        wchar_t name[64];
        // GetClassNameW returns 0 on failure and may leave the buffer unset, so it is read only
        // after success. A name over 63 characters is cut to fit.
        return setText(value, GetClassNameW(hwnd_, name, 64) ? name : L"");
    }
    // What the field is and how it is used: the grid paints it all itself.
    case UIA_HelpTextPropertyId: return setText(value, widen(reader::gridDescription));
    case UIA_HasKeyboardFocusPropertyId: {
        bool focused = false;
        // True under the same condition on which GetFocus names a cell, so the two answers agree.
        const HRESULT hr = ask(focused, [](reader::GridReader& reader) { return reader.focusedIndex().has_value(); });
        if (SUCCEEDED(hr))
            setBool(value, focused);
        return hr;
    }
    default: return S_OK;  // the host window's, or UI Automation's default
    }
}

HRESULT UiaGrid::get_HostRawElementProvider(IRawElementProviderSimple** host)
{
    if (!host)
        return E_POINTER;
    *host = nullptr;
    if (!alive())
        return gone;
    const UiaCore& core = uiaCore();
    // The host provider ties this root to its window. Without the function the answer is S_OK and
    // a null host.
    return core.hostProviderFromHwnd ? core.hostProviderFromHwnd(hwnd_, host) : S_OK;
}

// ---- IRawElementProviderFragment

HRESULT UiaGrid::Navigate(NavigateDirection direction, IRawElementProviderFragment** to)
{
    if (!to)
        return E_POINTER;
    *to = nullptr;
    if (!alive())
        return gone;
    // The root's parent and siblings are its window's, found by UI
    // Automation itself.
    std::optional<grid::Cell> cell;
    // First and Last are asked from a default cell, as the root has no place of its own among the
    // cells. Other directions leave cell empty and give null.
    if (direction == NavigateDirection_FirstChild)
        cell = reader::neighbour({}, reader::Direction::First);
    else if (direction == NavigateDirection_LastChild)
        cell = reader::neighbour({}, reader::Direction::Last);
    if (cell)
        *to = new UiaCell(*this, reader::indexOf(*cell));
    return S_OK;
}

HRESULT UiaGrid::GetRuntimeId(SAFEARRAY** id) { return noArray(id); }  // the host window's

HRESULT UiaGrid::get_BoundingRectangle(UiaRect* rect)
{
    if (!rect)
        return E_POINTER;
    *rect = {};
    Rect r;
    const HRESULT hr = ask(r, [](reader::GridReader& reader) { return reader.tableOnScreen(); });
    if (SUCCEEDED(hr))
        *rect = toUiaRect(r);
    return hr;
}

HRESULT UiaGrid::GetEmbeddedFragmentRoots(SAFEARRAY** roots) { return noArray(roots); }

HRESULT UiaGrid::SetFocus()
{
    // done only satisfies ask, as in UiaCell::mark. The cells' SetFocus ends here too.
    bool done = false;
    return ask(done, [](reader::GridReader& reader) {
        reader.focus();
        return true;
    });
}

HRESULT UiaGrid::get_FragmentRoot(IRawElementProviderFragmentRoot** root)
{
    if (!root)
        return E_POINTER;
    return answer<IRawElementProviderFragmentRoot>(this, root);
}

// ---- IRawElementProviderFragmentRoot

HRESULT UiaGrid::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** at)
{
    if (!at)
        return E_POINTER;
    *at = nullptr;
    reader::Hit hit;
    // UI Automation gives screen points as doubles; the conversion drops the fraction, so 100.7
    // becomes 100.
    const HRESULT hr = ask(hit, [x, y](reader::GridReader& reader) { return reader.hitTestScreen({int(x), int(y)}); });
    if (FAILED(hr))
        return hr;
    // A point on nothing is no error: S_OK with null. Within the table but on no cell, the root
    // itself is the answer.
    switch (hit.kind) {
    case reader::Hit::Nothing: break;
    case reader::Hit::Table: return answer<IRawElementProviderFragment>(this, at);
    case reader::Hit::Cell: *at = new UiaCell(*this, reader::indexOf(hit.cell)); break;
    }
    return S_OK;
}

HRESULT UiaGrid::GetFocus(IRawElementProviderFragment** focused)
{
    if (!focused)
        return E_POINTER;
    *focused = nullptr;
    // The work's own result is optional here. A failed hr means the window has gone; success with
    // an empty index means the grid lacks the focus, and the client gets null.
    std::optional<int> index;
    const HRESULT hr = ask(index, [](reader::GridReader& reader) { return reader.focusedIndex(); });
    if (SUCCEEDED(hr) && index)
        *focused = new UiaCell(*this, *index);
    return hr;
}

// ---- IGridProvider

HRESULT UiaGrid::GetItem(int row, int column, IRawElementProviderSimple** item)
{
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // The range is checked before the window, so a row or column outside the grid gives
    // E_INVALIDARG even once the window has gone. Past this point the index is valid for
    // cellProvider.
    const std::optional<int> index = reader::indexAt(row, column);
    if (!index)
        return E_INVALIDARG;
    if (!alive())
        return gone;
    *item = cellProvider(*index);
    return S_OK;
}

HRESULT UiaGrid::get_RowCount(int* count)
{
    if (!count)
        return E_POINTER;
    if (!alive())
        return gone;
    *count = reader::rowCount;
    return S_OK;
}

HRESULT UiaGrid::get_ColumnCount(int* count)
{
    if (!count)
        return E_POINTER;
    if (!alive())
        return gone;
    *count = reader::columnCount;
    return S_OK;
}

// ---- ITableProvider

HRESULT UiaGrid::GetRowHeaders(SAFEARRAY** headers) { return noArray(headers); }
HRESULT UiaGrid::GetColumnHeaders(SAFEARRAY** headers) { return noArray(headers); }

HRESULT UiaGrid::get_RowOrColumnMajor(uia::RowOrColumnMajor* major)
{
    if (!major)
        return E_POINTER;
    *major = uia::RowOrColumnMajor_RowMajor;
    return S_OK;
}

// ---- ISelectionProvider

HRESULT UiaGrid::GetSelection(SAFEARRAY** selection)
{
    if (!selection)
        return E_POINTER;
    *selection = nullptr;
    // The model always names one current cell, not an optional one, so the array has exactly one
    // element, whether or not the grid has the focus.
    int index = 0;
    const HRESULT hr = ask(index, [](reader::GridReader& reader) { return reader.currentIndex(); });
    if (FAILED(hr))
        return hr;
    *selection = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (!*selection)
        return E_OUTOFMEMORY;
    const ComRef<IRawElementProviderSimple> cell = ComRef<IRawElementProviderSimple>::adopt(cellProvider(index));
    LONG at = 0;
    // For VT_UNKNOWN the interface pointer itself is passed, not its address. The array adds its
    // own reference, so the one in cell can be released on return.
    return SafeArrayPutElement(*selection, &at, static_cast<IUnknown*>(cell.get()));
}

HRESULT UiaGrid::get_CanSelectMultiple(BOOL* can)
{
    if (!can)
        return E_POINTER;
    *can = FALSE;
    return S_OK;
}

// With get_CanSelectMultiple this promises exactly one selected cell at any time. GetSelection and
// the refusals in UiaCell's AddToSelection and RemoveFromSelection rest on the same rule and have
// to change together with it.
HRESULT UiaGrid::get_IsSelectionRequired(BOOL* required)
{
    if (!required)
        return E_POINTER;
    *required = TRUE;
    return S_OK;
}

}  // namespace tavrin::win32
