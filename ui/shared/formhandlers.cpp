#include "formhandlers.h"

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
    controls_.disableAnimation();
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
    Kopieren(B, A);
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
    controls_.disableAnimation();
    controls_.repaintGridNow();
}

void FormHandlers::btnLeerClick()
{
    Leeren(A);
    Leeren(B);
    controls_.repaintGridNow();
}

void FormHandlers::btnZufallClick()
{
    Zufall(A);
    controls_.repaintGridNow();
}

void FormHandlers::SpielfeldSelectCell(int aCol, int aRow, bool&)
{
    A[aCol + 1][aRow + 1] = 7;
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
