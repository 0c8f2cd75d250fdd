// The main window: the field grid, the button bar and the animation timer.
// Its handlers take the shared steps (FormHandlers); the window supplies the
// timer and the grid's repaint.
#pragma once

#include <QTimer>
#include <QWidget>

#include "drawgrid.h"
#include "formhandlers.h"
#include "panelbutton.h"

class QCloseEvent;

class TfrmMain : public QWidget, private tavrin::FormControls {
    Q_OBJECT

public:
    // Builds the components (the timer starts ticking here), runs
    // FormCreate, then creates the grid, which reports its current cell.
    // Throws std::bad_alloc when the rings cannot be built; nothing is left
    // allocated then.
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    QWidget* pnlBottom = nullptr;
    PanelButton* btnNext = nullptr;
    PanelButton* btnStart = nullptr;
    PanelButton* btnStopp = nullptr;
    PanelButton* btnLeer = nullptr;
    PanelButton* btnZufall = nullptr;
    DrawGrid* Spielfeld = nullptr;
    QTimer tmrAnimation;

public slots:
    void FormCreate();
    void FormClose();
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();
    void SpielfeldDrawCell(int aCol, int aRow, const QRect& aRect, DrawGrid::DrawState aState);
    void SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect);
    void SpielfeldNameCell(int aCol, int aRow, QString& aName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // FormControls
    bool animationEnabled() const override { return tmrAnimation.isActive(); }
    void enableAnimation() override { tmrAnimation.start(); }
    void disableAnimation() override { tmrAnimation.stop(); }
    void repaintGridNow() override { Spielfeld->repaintNow(); }

    void buildComponents();
    PanelButton* addButton(int index);
    void addAccessLetter(PanelButton* button, char letter);
    void wireEvents();

    tavrin::FormHandlers handlers_{*this};
};
