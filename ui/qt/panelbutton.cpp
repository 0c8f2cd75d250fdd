#include "panelbutton.h"

#include <QKeyEvent>

#include "formlayout.h"

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The bar's buttons are its children in the layout's order.
QList<PanelButton*> barOf(const PanelButton* button)
{
    const QWidget* bar = button->parentWidget();
    return bar ? bar->findChildren<PanelButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<PanelButton*>();
}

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
        enter_.pressed(barIndex(), event->isAutoRepeat());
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
    if (enter_.released(barIndex(), event->isAutoRepeat()) != tavrin::EnterKey::none)
        click();
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    enter_.focusLost();
    QPushButton::focusOutEvent(event);
}

int PanelButton::barIndex() { return static_cast<int>(barOf(this).indexOf(this)); }

void PanelButton::focusNeighbour(int step)
{
    const auto bar = barOf(this);
    const int there = tavrin::layout::neighbourButton(barIndex(), step);
    if (there < bar.size())
        bar.at(there)->setFocus(Qt::TabFocusReason);
}
