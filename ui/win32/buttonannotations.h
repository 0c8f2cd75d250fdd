// What a screen reader learns of the animation from the buttons: each
// button's accessible description says whether it runs, as on Linux. The
// buttons are the system's own, so the description is put on them by
// MSAA's dynamic annotation (oleacc's IAccPropServices), which UI
// Automation's proxy for them passes on too. Where the system has no such
// services the buttons simply have no description.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

#include "comobject.h"
#include "formlayout.h"

// MinGW-w64 declares the interface without its IID for __uuidof.
__CRT_UUID_DECL(IAccPropServices, 0x6e26e776, 0x04f0, 0x495d, 0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69)

namespace tavrin::win32 {

// How the services object is made: oleacc's, null where it has none.
// Tests may put in their own maker before a window is created.
using MakeAccPropServices = IAccPropServices* (*)();
MakeAccPropServices& accPropServicesMaker();

class ButtonAnnotations {
public:
    ButtonAnnotations() = default;
    ButtonAnnotations(const ButtonAnnotations&) = delete;
    ButtonAnnotations& operator=(const ButtonAnnotations&) = delete;
    ~ButtonAnnotations() { detach(); }

    // The buttons once they exist; the services object is made here, once.
    void attach(const HWND (&buttons)[layout::buttonCount]);
    // Each button's description after a command: set only when it changes.
    void describe(bool animationRuns);
    // The buttons are going: their annotations are cleared.
    void detach();

private:
    ComRef<IAccPropServices> services_;
    HWND buttons_[layout::buttonCount] = {};
    std::wstring described_;
};

}  // namespace tavrin::win32
