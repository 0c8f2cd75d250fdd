// The field grid for UI Automation clients (Narrator, and NVDA, which
// reads a window through UI Automation once it has a provider of its own):
// a Table fragment root with the Grid, Table and Selection patterns, and a
// DataItem fragment per cell (UiaCell, in uiagrid.cpp) with GridItem,
// TableItem, SelectionItem and Invoke. Both only translate the shared
// reader model into UI Automation's terms. Cells are made when asked for
// and hold the root; the root lives as long as the grid's window, and
// every call fails once the window has gone.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "comobject.h"
#include "readermodel.h"
#include "uiadeclarations.h"
#include "windowthread.h"

namespace tavrin::win32 {

// uiautomationcore.dll's functions, found when first needed; null where
// the system has none (the grid then answers MSAA only). Tests may put
// their own in.
struct UiaCore {
    uia::ReturnRawElementProvider returnRawElementProvider = nullptr;
    uia::HostProviderFromHwnd hostProviderFromHwnd = nullptr;
    uia::RaiseAutomationEvent raiseAutomationEvent = nullptr;
    uia::ClientsAreListening clientsAreListening = nullptr;
    // Windows 10 1709 and later only.
    uia::RaiseNotificationEvent raiseNotificationEvent = nullptr;
};
UiaCore& uiaCore();

class UiaGrid final : public ComObject<IRawElementProviderSimple, IRawElementProviderFragment,
                                       IRawElementProviderFragmentRoot, IGridProvider, ITableProvider,
                                       ISelectionProvider> {
public:
    UiaGrid(reader::GridReader& reader, HWND hwnd) : reader_(&reader), hwnd_(hwnd) {}

    // The grid's window is going: every later call fails.
    void disconnect() { reader_ = nullptr; }

    // What listening clients are told of a move or of the grid gaining the
    // focus: the current cell selected, and focused while the grid has it.
    void tell(const reader::Notice& notice, int currentIndex);
    // What listening clients are told once a command is done (UTF-8).
    void announce(const std::string& text);

    // The provider of a cell, with one reference for the caller.
    IRawElementProviderSimple* cellProvider(int index);

    // work(reader) on the grid's thread, out getting what it returns; UI
    // Automation's error for an element that has gone (also for the cells).
    template <typename Result, typename Work>
    HRESULT ask(Result& out, Work work);
    bool alive() const { return reader_ != nullptr; }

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
    ~UiaGrid() override = default;

    std::atomic<reader::GridReader*> reader_;
    const HWND hwnd_;
};

template <typename Result, typename Work>
HRESULT UiaGrid::ask(Result& out, Work work)
{
    return callOnWindowThread(
        hwnd_, uia::elementNotAvailable,
        [self = ComRef<UiaGrid>(this), work]() -> std::optional<Result> {
            reader::GridReader* reader = self->reader_;
            return reader ? std::optional<Result>(work(*reader)) : std::nullopt;
        },
        out);
}

}  // namespace tavrin::win32
