// The main window: the field grid, the button bar and the animation timer,
// wired to the handlers that drive the automaton core.
#pragma once

#include <windows.h>

#include "animationclock.h"
#include "buttonannotations.h"
#include "drawgrid.h"
#include "formhandlers.h"
#include "formkeys.h"
#include "formlayout.h"

namespace tavrin::win32 {

class TfrmMain final : private FormControls, private grid::GridOwner, private AnimationTimer {
public:
    // The window class, tavrin's own: the setup program closes a running
    // tavrin by it, and another program's "TfrmMain" must not be taken for it.
    static constexpr wchar_t className[] = L"tavrin.TfrmMain.FFB5B8C6-A495-47DC-9F91-57378684EC07";
    // The timer's id; the animation's clock sets it one timeout at a time.
    static constexpr UINT_PTR tmrAnimation = 1;
    static constexpr int firstButtonId = 100;
    static constexpr int gridId = 200;
    static constexpr int panelId = 300;

    // The classes of the form and its panel and grid.
    static void registerClasses(HINSTANCE instance);

    TfrmMain();
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;
    ~TfrmMain();

    // Creates the window: the timer starts ticking, FormCreate runs, then
    // the controls are made and the grid reports its current cell. Placed
    // on screen, not yet shown. Throws std::bad_alloc when the rings cannot
    // be built; nothing is left allocated then.
    void create();
    HWND handle() const { return hwnd_; }

    // The keys the window handles itself, and the dialog manager's: true
    // when msg is done with.
    bool preTranslateMessage(MSG& msg);

    HWND pnlBottom = nullptr;
    HWND buttons[layout::buttonCount] = {};
    DrawGrid Spielfeld;

    // The handlers, in the form's own terms.
    void FormCreate() { handlers_.FormCreate(); }
    void FormClose() { handlers_.FormClose(); }
    void Auswerten() { handlers_.Auswerten(); }
    void btnStartClick() { handlers_.btnStartClick(); }
    void btnStoppClick() { handlers_.btnStoppClick(); }
    void btnLeerClick() { handlers_.btnLeerClick(); }
    void btnZufallClick() { handlers_.btnZufallClick(); }
    void SpielfeldDrawCell(int aCol, int aRow, const Rect& aRect, grid::DrawState)
    {
        FormHandlers::SpielfeldDrawCell(Spielfeld.canvas(), aCol, aRow, aRect);
    }
    void SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect) { handlers_.SpielfeldSelectCell(aCol, aRow, CanSelect); }

    // On from creation until Stopp or closing, resting or not; the timer
    // is set only while it runs and the field does not rest.
    bool animationRunning() const { return animationEnabled(); }
    bool resting() const { return handlers_.resting(); }

private:
    template <typename Window>
    friend LRESULT CALLBACK windowObjectProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnCreate(HWND hwnd, LPCREATESTRUCTW create);
    void OnDestroy(HWND hwnd);
    void OnNCDestroy(HWND hwnd);
    void OnClose(HWND hwnd);
    void OnEndSession(HWND hwnd, BOOL ending);
    void OnActivate(HWND hwnd, UINT state, HWND other, BOOL minimized);
    void OnCommand(HWND hwnd, int id, HWND control, UINT code);
    void OnTimer(HWND hwnd, UINT id);
    void OnMouseWheel(HWND hwnd, int x, int y, int delta, UINT keys);
    void OnPrintClient(HWND hwnd, HDC dc);

    bool createControls(HWND hwnd);
    void tellCommandDone(int button);
    void closeForm(HWND hwnd);

    // FormControls
    bool animationEnabled() const override { return clock_.running(); }
    void enableAnimation() override { clock_.start(); }
    void disableAnimation() override { clock_.stop(); }
    void restAnimation() override { clock_.rest(); }
    void wakeAnimation() override { clock_.wake(); }
    void repaintGridNow() override { Spielfeld.repaintNow(); }

    // AnimationTimer
    double now() const override;
    void setTimeout(double delayMs) override;
    void cancelTimeout() override;

    // grid::GridOwner
    void drawCell(int aCol, int aRow, const Rect& aRect, grid::DrawState aState) override
    {
        SpielfeldDrawCell(aCol, aRow, aRect, aState);
    }
    void selectCell(int aCol, int aRow, bool& CanSelect) override { SpielfeldSelectCell(aCol, aRow, CanSelect); }

    AnimationClock clock_{*this, layout::timerInterval, [this] { Auswerten(); }};
    FormHandlers handlers_{*this};
    FormKeys keys_;
    ButtonAnnotations annotations_;
    HWND hwnd_ = nullptr;
    HFONT buttonFont_ = nullptr;
    HWND focusWhenInactive_ = nullptr;
    bool outOfMemory_ = false;
};

// The work area of the monitor at (or nearest to) a point of the screen.
Rect workAreaAt(Point point);

// The client rectangle of a window with this frame on the screen: at its
// place, moved into the work area when the window does not fit there.
Rect clientPlacement(const Rect& workArea, DWORD style, DWORD exStyle);

}  // namespace tavrin::win32
