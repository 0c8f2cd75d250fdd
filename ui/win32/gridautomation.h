// What a UI Automation client (Narrator, a modern screen reader) sees of
// the field grid: a Table fragment root with a DataItem fragment per cell,
// with the Grid, Table and Selection patterns on the table and GridItem,
// TableItem and SelectionItem on each cell. Cells are made when asked for
// and hold the root; the root lives as long as the grid's window, and every
// call fails once the window has gone.
#pragma once

#include "gridgeometry.h"
#include "uiadeclarations.h"

namespace tavrin::win32 {

class DrawGrid;

// uiautomationcore.dll's functions, found when first needed; null where
// the system has none (the grid then answers MSAA only). Tests may put
// their own in.
struct UiaCore {
    uia::ReturnRawElementProvider returnRawElementProvider = nullptr;
    uia::HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    uia::RaiseAutomationEvent raiseAutomationEvent = nullptr;
    uia::ClientsAreListening clientsAreListening = nullptr;
};
UiaCore& uiaCore();

class GridAutomation final : public IRawElementProviderSimple,
                             public IRawElementProviderFragment,
                             public IRawElementProviderFragmentRoot,
                             public IGridProvider,
                             public ITableProvider,
                             public ISelectionProvider {
public:
    explicit GridAutomation(DrawGrid& grid);
    GridAutomation(const GridAutomation&) = delete;
    GridAutomation& operator=(const GridAutomation&) = delete;

    // The grid's window is going: every later call fails.
    void disconnect() { grid_ = nullptr; }

    // The provider of a cell, with one reference for the caller.
    IRawElementProviderSimple* cellProvider(grid::Cell cell);
    // Tells listening clients that the focus is on the grid's current cell.
    void raiseFocusChanged(grid::Cell current);

    // work(grid) on the grid's thread, or UIA's error for a vanished
    // element (also used by the cells).
    template <typename Work>
    HRESULT onGridThread(Work work);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override;

    // IRawElementProviderFragment
    HRESULT STDMETHODCALLTYPE Navigate(NavigateDirection direction, IRawElementProviderFragment** to) override;
    HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) override;
    HRESULT STDMETHODCALLTYPE get_BoundingRectangle(UiaRect* rect) override;
    HRESULT STDMETHODCALLTYPE GetEmbeddedFragmentRoots(SAFEARRAY** roots) override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;
    HRESULT STDMETHODCALLTYPE get_FragmentRoot(IRawElementProviderFragmentRoot** root) override;

    // IRawElementProviderFragmentRoot
    HRESULT STDMETHODCALLTYPE ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** at) override;
    HRESULT STDMETHODCALLTYPE GetFocus(IRawElementProviderFragment** focused) override;

    // IGridProvider
    HRESULT STDMETHODCALLTYPE GetItem(int row, int column, IRawElementProviderSimple** item) override;
    HRESULT STDMETHODCALLTYPE get_RowCount(int* count) override;
    HRESULT STDMETHODCALLTYPE get_ColumnCount(int* count) override;

    // ITableProvider: no headers.
    HRESULT STDMETHODCALLTYPE GetRowHeaders(SAFEARRAY** headers) override;
    HRESULT STDMETHODCALLTYPE GetColumnHeaders(SAFEARRAY** headers) override;
    HRESULT STDMETHODCALLTYPE get_RowOrColumnMajor(uia::RowOrColumnMajor* major) override;

    // ISelectionProvider: the current cell, always exactly one.
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** selection) override;
    HRESULT STDMETHODCALLTYPE get_CanSelectMultiple(BOOL* can) override;
    HRESULT STDMETHODCALLTYPE get_IsSelectionRequired(BOOL* required) override;

private:
    ~GridAutomation() = default;
    IRawElementProviderFragment* cellFragment(grid::Cell cell);

    LONG references_ = 1;
    DrawGrid* grid_;
    HWND hwnd_;
};

}  // namespace tavrin::win32
