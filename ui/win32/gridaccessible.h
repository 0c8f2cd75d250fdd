// What an MSAA client (a screen reader such as NVDA) sees of the field
// grid: a table of 1920 simple children, one per cell in row-major order,
// each named by the grid's owner, the current cell selected, and focused
// while the grid has the focus. The grid makes one when first asked and
// disconnects it when its window goes; calls then fail.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include "gridgeometry.h"

namespace tavrin::win32 {

class DrawGrid;

constexpr LONG cellCount = grid::ColCount * grid::RowCount;
// Child ids count from 1 (0 is the table itself), row by row.
constexpr LONG childIdOf(grid::Cell cell) { return cell.row * grid::ColCount + cell.col + 1; }
constexpr grid::Cell cellOfChild(LONG childId)
{
    return {int((childId - 1) % grid::ColCount), int((childId - 1) / grid::ColCount)};
}

// What the grid tells MSAA clients when its current cell moves or it gains
// the focus: the cell's selection, and its focus while the grid has it.
void notifyCurrentCell(HWND grid, grid::Cell current, bool moved, bool focused);

class GridAccessible final : public IAccessible {
public:
    // The name the table itself goes by.
    static constexpr wchar_t tableName[] = L"Spielfeld";

    explicit GridAccessible(DrawGrid& grid);
    GridAccessible(const GridAccessible&) = delete;
    GridAccessible& operator=(const GridAccessible&) = delete;

    // The grid's window is going: every later call fails, remote clients
    // are let go.
    void disconnect();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch: no type information; clients use the IAccessible methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~GridAccessible() = default;
    // work on the grid's thread, or the error of a vanished grid.
    template <typename Work>
    HRESULT onGridThread(Work work);

    LONG references_ = 1;
    DrawGrid* grid_;
    HWND hwnd_;
};

}  // namespace tavrin::win32
