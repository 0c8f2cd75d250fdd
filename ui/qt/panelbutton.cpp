#include "panelbutton.h"

PanelButton::PanelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // The caption's access letter is handled by the window, which clicks at
    // once and leaves the focus where it is; Qt's own mnemonic would do both.
    setShortcut(QKeySequence());
}
