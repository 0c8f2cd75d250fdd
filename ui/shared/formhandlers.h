// The main window's handlers, step by step in their order, the same on every
// platform. A front end's TfrmMain owns one, wires its events to these calls
// and supplies the few things only a toolkit can do (FormControls).
#pragma once

#include <cstdint>
#include <string>

#include "cellcanvas.h"
#include "geometry.h"

namespace tavrin {

class FormControls {
public:
    // The animation as Start and Stopp leave it; on from creation. It stays
    // on while the field rests.
    virtual bool animationEnabled() const = 0;
    // Enabling arms the timer, its 40 ms period starting now; only called
    // while disabled.
    virtual void enableAnimation() = 0;
    virtual void disableAnimation() = 0;
    // While enabled: resting disarms the timer, so that it wakes nobody, and
    // waking arms it again with its period starting now. Each is only called
    // after the other (rest first).
    virtual void restAnimation() = 0;
    virtual void wakeAnimation() = 0;
    // Every cell drawn through SpielfeldDrawCell before this returns.
    virtual void repaintGridNow() = 0;

protected:
    ~FormControls() = default;
};

class FormHandlers {
public:
    explicit FormHandlers(FormControls& controls) : controls_(controls) {}
    FormHandlers(const FormHandlers&) = delete;
    FormHandlers& operator=(const FormHandlers&) = delete;

    // Builds the rings and clears both fields. Throws std::bad_alloc when
    // the rings cannot be built; nothing is left allocated then.
    void FormCreate();
    // Stops the animation, then frees the rings and leaves them absent, so
    // that a later close frees nothing and a step does nothing.
    void FormClose();
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();
    void SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect);
    // What a click on the button with tavrin::layout's index (btnNext to
    // btnZufall) does; any other index does nothing.
    void buttonClick(int button);

    // Follows from the core's anchors: true from FormCreate to FormClose.
    bool ringsBuilt() const;
    // The animation is on and its last step gave back the field it started
    // from: every later step would too, so the timer is disarmed until
    // something changes the field.
    bool resting() const { return resting_; }

    // Fills the cell's rectangle on the grid's canvas in cellColour; the
    // grid's drawing state makes no difference.
    static void SpielfeldDrawCell(CellCanvas& canvas, int aCol, int aRow, const Rect& aRect);
    // What SpielfeldDrawCell fills a cell with: its state's colour in A,
    // 0x00RRGGBB. Reads only A, so it works at any time.
    static std::uint32_t cellColour(int aCol, int aRow);
    // A cell in words, for a screen reader (UTF-8): "Spalte 2, Zeile 1: rot".
    static std::string cellName(int aCol, int aRow);

private:
    void wakeIfResting();
    void stopAnimation();

    FormControls& controls_;
    bool resting_ = false;
};

}  // namespace tavrin
