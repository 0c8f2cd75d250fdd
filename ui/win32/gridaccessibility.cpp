#include "gridaccessibility.h"

#include "drawgrid.h"
#include "gridaccessible.h"
#include "gridautomation.h"

namespace tavrin::win32 {

LRESULT GridAccessibility::getObject(DrawGrid& grid, WPARAM wParam, LPARAM lParam)
{
    // The object id is a 32-bit LONG; 64-bit Windows may pass it
    // zero-extended.
    const LONG objectId = LONG(DWORD(lParam));
    if (objectId == OBJID_CLIENT) {
        if (!accessible_)
            accessible_ = new GridAccessible(grid);
        return LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(accessible_));
    }
    const UiaCore& uia = uiaCore();
    if (objectId == uia::rootObjectId && uia.returnRawElementProvider) {
        if (!automation_)
            automation_ = new GridAutomation(grid);
        return uia.returnRawElementProvider(grid.handle(), wParam, lParam,
                                            static_cast<IRawElementProviderSimple*>(automation_));
    }
    return 0;
}

void GridAccessibility::currentCellMoved(HWND hwnd, grid::Cell current, bool focused)
{
    notifyCurrentCell(hwnd, current, true, focused);
    if (focused && automation_)
        automation_->raiseFocusChanged(current);
}

void GridAccessibility::focusGained(HWND hwnd, grid::Cell current)
{
    // After the system's focus event for the window: the reader goes on to
    // the current cell.
    notifyCurrentCell(hwnd, current, false, true);
    if (automation_)
        automation_->raiseFocusChanged(current);
}

void GridAccessibility::windowGone(HWND hwnd)
{
    if (accessible_) {
        accessible_->disconnect();
        accessible_->Release();
        accessible_ = nullptr;
    }
    if (automation_) {
        automation_->disconnect();
        // UI Automation lets go of the window's providers.
        if (hwnd && uiaCore().returnRawElementProvider)
            uiaCore().returnRawElementProvider(hwnd, 0, 0, nullptr);
        automation_->Release();
        automation_ = nullptr;
    }
}

}  // namespace tavrin::win32
