// A push button of the window's button bar. Its keys are the window's
// (keys::keyAction decides them); Qt's own mnemonic is off.
#pragma once

#include <QPushButton>

class PanelButton : public QPushButton {
    Q_OBJECT

public:
    explicit PanelButton(const QString& caption, QWidget* parent = nullptr);
};
