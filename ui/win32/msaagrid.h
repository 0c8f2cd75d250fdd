// The field grid for MSAA clients (JAWS, and any reader or tool that does
// not use UI Automation for this window): one IAccessible whose 1920 simple
// children are the cells, child id = reader index + 1. It only translates
// the shared reader model into MSAA's terms.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <atomic>

#include "comobject.h"
#include "readermodel.h"

namespace tavrin::win32 {

// MSAA's child id of a cell's reader index, and back.
constexpr LONG childIdOf(int index) { return LONG(index) + 1; }
constexpr int indexOfChild(LONG childId) { return int(childId) - 1; }

// What MSAA clients are told of a move or of the grid gaining the focus.
void notifyMsaa(HWND grid, const reader::Notice& notice, int currentIndex);

class MsaaGrid final : public ComObject<IAccessible> {
public:
    MsaaGrid(reader::GridReader& reader, HWND hwnd) : reader_(&reader), hwnd_(hwnd) {}

    // The grid's window is going: every later call fails, remote clients
    // are let go. On the window's thread.
    void disconnect();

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
    ~MsaaGrid() override = default;
    // work(reader) on the window's thread; out gets what it returns.
    template <typename Result, typename Work>
    HRESULT ask(Result& out, Work work);
    bool alive() const { return reader_ != nullptr; }

    std::atomic<reader::GridReader*> reader_;
    const HWND hwnd_;
};

}  // namespace tavrin::win32
