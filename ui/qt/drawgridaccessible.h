// What assistive technology (a screen reader, through AT-SPI) sees of a
// DrawGrid: a table of ColCount x RowCount cells, each named by the grid's
// owner, with the current cell focused and selected. The grid raises its
// events without knowing of it; the program installs it.
#pragma once

// Makes Qt use the table for every DrawGrid; once is enough.
void installDrawGridAccessibility();
