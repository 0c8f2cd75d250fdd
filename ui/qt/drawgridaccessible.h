// What assistive technology (a screen reader, through AT-SPI) sees of a
// DrawGrid: a table of ColCount x RowCount cells, each named by the grid's
// owner, with the current cell focused and selected.
#pragma once

class DrawGrid;

// Makes Qt use the table below for every DrawGrid; once is enough.
void installDrawGridAccessibility();

// Tells assistive technology that the grid's current cell has the focus,
// so that a screen reader reads it out. Costs nothing while none listens.
void announceCurrentCell(DrawGrid& grid);
