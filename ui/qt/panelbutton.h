// A push button of the window's button bar that behaves like a native one:
// Enter clicks it when the key is released, and the arrow keys move the focus
// to the neighbouring button of the same bar, wrapping around.
#pragma once

#include <QPushButton>

#include "enterkey.h"

class PanelButton : public QPushButton {
    Q_OBJECT

public:
    explicit PanelButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int barIndex();
    void focusNeighbour(int step);

    tavrin::EnterKey enter_;
};
