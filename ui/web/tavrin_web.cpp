// tavrin as a web page: the window's client area, made once the page has
// loaded; closing the tab ends it.
#include <emscripten.h>

#include <memory>
#include <new>

#include "formlayout.h"
#include "umain.h"
#include "webpage.h"

namespace {

std::unique_ptr<tavrin::web::TfrmMain> frmMain;

}  // namespace

int main()
{
    try {
        frmMain = std::make_unique<tavrin::web::TfrmMain>();
    } catch (const std::bad_alloc&) {
        // The half-built window is gone with its rhythm: no step can run.
        tavrin::web::page::showMessage(tavrin::layout::outOfMemoryMessage);
        tavrin::web::page::tellState("stopped");
        return 0;
    }
    // The first picture is drawn; readers and input follow once it shows.
    tavrin::web::page::afterFirstPicture();
    return 0;
}

namespace tavrin::web {

void stopForLackOfMemory()
{
    if (frmMain)
        frmMain->stopForGood();
    page::showMessage(layout::outOfMemoryMessage);
    page::tellState("stopped");
}

}  // namespace tavrin::web

extern "C" EMSCRIPTEN_KEEPALIVE void tavrin_first_picture_shown()
{
    if (!frmMain)
        return;
    frmMain->showToReaders();
    tavrin::web::page::tellState("running");
}
