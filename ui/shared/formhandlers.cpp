#include "formhandlers.h"

#include "formlayout.h"
#include "palette.h"
#include "unittavrin.h"

namespace tavrin {

void FormHandlers::FormCreate()
{
    Aufbau();
    Leeren(A);
    Leeren(B);
}

void FormHandlers::FormClose()
{
    stopAnimation();
    if (!ringsBuilt())
        return;
    X = XA;
    AbbauX(XA);
    Y = YA;
    AbbauY(YA);
    // The rings are gone: no anchor or cursor is left pointing at them.
    forgetRings();
}

bool FormHandlers::ringsBuilt() const { return tavrin::ringsBuilt(); }

void FormHandlers::Auswerten()
{
    Spiel(A, B);
    controls_.repaintGridNow();
    // A field that steps to itself steps to itself forever: the ticks to
    // come would show the same picture, so they need not come.
    const bool stepsToItself = Gleich(B, A);
    Kopieren(B, A);
    if (stepsToItself && controls_.animationEnabled() && !resting_) {
        controls_.restAnimation();
        resting_ = true;
    }
}

void FormHandlers::btnStartClick()
{
    // Enabling a running timer changes nothing: the ticks keep their rhythm.
    if (!controls_.animationEnabled())
        controls_.enableAnimation();
}

void FormHandlers::btnStoppClick()
{
    // A is not overwritten with B here: right after a step the two are equal
    // anyway, and otherwise it would throw away a random fill or cells marked
    // since the last step.
    stopAnimation();
    controls_.repaintGridNow();
}

void FormHandlers::btnLeerClick()
{
    Leeren(A);
    Leeren(B);
    controls_.repaintGridNow();
    wakeIfResting();
}

void FormHandlers::btnZufallClick()
{
    Zufall(A);
    controls_.repaintGridNow();
    wakeIfResting();
}

void FormHandlers::SpielfeldSelectCell(int aCol, int aRow, bool&)
{
    S& cell = A[aCol + 1][aRow + 1];
    // A cell that is red already stays as it was, and so does a resting
    // field: a drag or a held key over red cells wakes nobody.
    if (cell == 7)
        return;
    cell = 7;
    wakeIfResting();
}

void FormHandlers::buttonClick(int button)
{
    switch (button) {
    case layout::btnNext: Auswerten(); break;
    case layout::btnStart: btnStartClick(); break;
    case layout::btnStopp: btnStoppClick(); break;
    case layout::btnLeer: btnLeerClick(); break;
    case layout::btnZufall: btnZufallClick(); break;
    default: break;
    }
}

void FormHandlers::wakeIfResting()
{
    // The next tick a full period from the change, then the usual rhythm.
    if (!resting_)
        return;
    resting_ = false;
    controls_.wakeAnimation();
}

void FormHandlers::stopAnimation()
{
    controls_.disableAnimation();
    resting_ = false;
}

void FormHandlers::SpielfeldDrawCell(CellCanvas& canvas, int aCol, int aRow, const Rect& aRect)
{
    // Always on the grid's own canvas; the cell's state decides, nothing else.
    canvas.setBrushColor(cellColour(aCol, aRow));
    canvas.fillRect(aRect);
}

std::uint32_t FormHandlers::cellColour(int aCol, int aRow)
{
    return palette::stateColours[A[aCol + 1][aRow + 1]];
}

std::string FormHandlers::cellName(int aCol, int aRow)
{
    // Counted from 1, as the field counts them.
    return "Spalte " + std::to_string(aCol + 1) + ", Zeile " + std::to_string(aRow + 1) + ": " +
           palette::stateColourNames[A[aCol + 1][aRow + 1]];
}

}  // namespace tavrin
