#include "panelbutton.h"

#include <QKeyEvent>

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
        if (!event->isAutoRepeat())
            enterDown_ = true;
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
    if (event->isAutoRepeat() || !enterDown_)
        return;
    enterDown_ = false;
    click();
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    enterDown_ = false;
    QPushButton::focusOutEvent(event);
}

void PanelButton::focusNeighbour(int step)
{
    const auto bar = parentWidget()->findChildren<PanelButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int count = static_cast<int>(bar.size());
    const int here = static_cast<int>(bar.indexOf(this));
    bar.at((here + step + count) % count)->setFocus(Qt::TabFocusReason);
}
