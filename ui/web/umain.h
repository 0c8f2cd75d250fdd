// The main window as a page: the field, the button bar and the animation's
// clock. Its handlers take the shared steps (FormHandlers); the page
// supplies the timer, the buttons, the keys and the grid's repaint.
#pragma once

#include <string>

#include "enterkey.h"
#include "formhandlers.h"
#include "formlayout.h"
#include "gridowner.h"
#include "keyaction.h"
#include "pagetimer.h"
#include "webgrid.h"

struct EmscriptenKeyboardEvent;

namespace tavrin::web {

class TfrmMain final : private FormControls, private grid::GridOwner {
public:
    // Builds the page's elements (the animation starts here), runs FormCreate,
    // then creates the grid, which reports its current cell and paints.
    // Throws std::bad_alloc when the rings cannot be built; the clock is
    // gone then and nothing listens.
    TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;
    ~TfrmMain();
    // Once the first picture is on the screen and the page has loaded: the
    // grid's cells for readers, then listens to the pointer, wheel, buttons
    // and keys, and gives btnNext the focus.
    void showToReaders();

    void FormCreate() { handlers_.FormCreate(); }
    void Auswerten() { handlers_.Auswerten(); }
    void btnStartClick() { handlers_.btnStartClick(); }
    void btnStoppClick() { handlers_.btnStoppClick(); }
    void btnLeerClick() { handlers_.btnLeerClick(); }
    void btnZufallClick() { handlers_.btnZufallClick(); }
    void SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect)
    {
        handlers_.SpielfeldSelectCell(aCol, aRow, CanSelect);
    }

    // A button's click, however it came (pointer, Space, Enter, letter).
    void click(int button);
    bool keyDown(const EmscriptenKeyboardEvent& event);
    bool keyUp(const EmscriptenKeyboardEvent& event);
    // A button lost the focus: Enter released later clicks nothing.
    void buttonFocusLost(int button);
    // Out of memory while running: the animation stops, nothing listens
    // any more; the page shows the message in place of the window.
    void stopForGood();

private:
    // FormControls
    bool animationEnabled() const override { return tmrAnimation_.clock().running(); }
    void enableAnimation() override { tmrAnimation_.clock().start(); }
    void disableAnimation() override { tmrAnimation_.clock().stop(); }
    void restAnimation() override { tmrAnimation_.clock().rest(); }
    void wakeAnimation() override { tmrAnimation_.clock().wake(); }
    void repaintGridNow() override { Spielfeld_.repaintNow(); }

    // GridOwner
    void drawCell(int aCol, int aRow, const Rect& aRect, grid::DrawState aState) override;
    void selectCell(int aCol, int aRow, bool& CanSelect) override { SpielfeldSelectCell(aCol, aRow, CanSelect); }

    void buildComponents();
    void listen();
    void tellAnimationState();
    bool answerKey(const keys::KeyStroke& stroke);
    // One tick of the animation; out of memory, the page stops for good.
    void tick();

    PageTimer tmrAnimation_{layout::timerInterval, [this] { tick(); }};
    FormHandlers handlers_{*this};
    WebGrid Spielfeld_{*this};
    EnterKey enter_;
};

// The page cannot go on for lack of memory: the window stops for good and
// the message takes its place (tavrin_web.cpp).
void stopForLackOfMemory();

}  // namespace tavrin::web
