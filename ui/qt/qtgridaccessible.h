// The field grid through Qt's accessibility API, which AT-SPI serves on
// Linux: a table of cells that only translates the shared reader model
// (readermodel.h) into Qt's terms. It reaches the grid through
// reader::GridAccess alone; the grid raises its events through tellReaders.
#pragma once

#include "readermodel.h"

class QWidget;

namespace qtreader {

// Makes Qt serve every widget that is also a reader::GridAccess as the
// table; once is enough.
void installGridAccessibility();

// Tells readers of cell `index` what notice says: that it is the selected
// cell, then that it has the focus.
void tellReaders(QWidget* grid, tavrin::reader::Notice notice, int index);

}  // namespace qtreader
