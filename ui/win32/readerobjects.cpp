#include "readerobjects.h"

#include "msaagrid.h"
#include "uiagrid.h"

namespace tavrin::win32 {

LRESULT ReaderObjects::getObject(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The object id is a 32-bit LONG; 64-bit Windows may pass it
    // zero-extended.
    const LONG objectId = LONG(DWORD(lParam));
    if (objectId == OBJID_CLIENT) {
        if (!msaa_)
            msaa_ = new MsaaGrid(reader_, hwnd);
        return LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(msaa_));
    }
    const UiaCore& uia = uiaCore();
    if (objectId == uia::rootObjectId && uia.returnRawElementProvider) {
        const ComRef<UiaGrid> root = ComRef<UiaGrid>::adopt(automationRoot(hwnd));
        return uia.returnRawElementProvider(hwnd, wParam, lParam, static_cast<IRawElementProviderSimple*>(root.get()));
    }
    return 0;
}

UiaGrid* ReaderObjects::automationRoot(HWND hwnd)
{
    if (!uia_)
        uia_ = new UiaGrid(reader_, hwnd);
    uia_->AddRef();
    return uia_;
}

void ReaderObjects::tell(HWND hwnd, const reader::Notice& notice)
{
    const int current = reader_.currentIndex();
    // After the system's focus event for the window: the reader goes on to
    // the current cell.
    notifyMsaa(hwnd, notice, current);
    if (uia_)
        uia_->tell(notice, current);
}

void ReaderObjects::commandDone(const std::string& text)
{
    if (uia_)
        uia_->announce(text);
}

void ReaderObjects::windowGone(HWND hwnd)
{
    if (msaa_) {
        msaa_->disconnect();
        msaa_->Release();
        msaa_ = nullptr;
    }
    if (uia_) {
        uia_->disconnect();
        // UI Automation lets go of the window's providers.
        if (hwnd && uiaCore().returnRawElementProvider)
            uiaCore().returnRawElementProvider(hwnd, 0, 0, nullptr);
        uia_->Release();
        uia_ = nullptr;
    }
}

}  // namespace tavrin::win32
