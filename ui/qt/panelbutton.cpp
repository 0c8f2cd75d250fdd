#include "panelbutton.h"

#include <QKeyEvent>

#include "formlayout.h"

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

PanelButton::PanelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // The caption's access letter is handled by the window, which clicks at
    // once and leaves the focus where it is; Qt's own mnemonic would do both.
    setShortcut(QKeySequence());
}

void PanelButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNeighbour(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNeighbour(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enter_.pressed(event->isAutoRepeat());
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

void PanelButton::keyReleaseEvent(QKeyEvent* event)
{
    if (!isEnter(event->key())) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    if (enter_.released(event->isAutoRepeat()))
        click();
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    enter_.focusLost();
    QPushButton::focusOutEvent(event);
}

// The bar's buttons are its children in the layout's order.
void PanelButton::focusNeighbour(int step)
{
    const auto bar = parentWidget()->findChildren<PanelButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int here = static_cast<int>(bar.indexOf(this));
    const int there = tavrin::layout::neighbourButton(here, step);
    if (there < bar.size())
        bar.at(there)->setFocus(Qt::TabFocusReason);
}
