// The main window: the field grid, the button bar and the animation timer.
// Its handlers take the shared steps (FormHandlers); the window supplies the
// timer and the grid's repaint.
#pragma once

#include <QTimer>
#include <QWidget>

#include <string>

#include "animationclock.h"
#include "drawgrid.h"
#include "enterkey.h"
#include "formhandlers.h"
#include "formlayout.h"
#include "gridowner.h"
#include "keyaction.h"
#include "panelbutton.h"

class QCloseEvent;

class TfrmMain : public QWidget,
                 private tavrin::FormControls,
                 private tavrin::grid::GridOwner,
                 private tavrin::AnimationTimer {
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
    // Set by the animation's clock, one timeout at a time, while the
    // animation runs and the field does not rest.
    QTimer tmrAnimation;

    // On from creation until Stopp or closing, resting or not.
    bool animationRunning() const { return clock_.running(); }
    bool resting() const { return handlers_.resting(); }

public slots:
    void FormCreate();
    void FormClose();
    void Auswerten();
    void btnStartClick();
    void btnStoppClick();
    void btnLeerClick();
    void btnZufallClick();

public:
    // The grid's events.
    void SpielfeldDrawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState aState);
    void SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every key of the window's controls, and of the window when none has
    // the focus, goes to the keyboard rule (keys::keyAction) first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Qt's own requests to move the focus on, as Tab.
    bool focusNextPrevChild(bool next) override;

private:
    // FormControls
    bool animationEnabled() const override { return clock_.running(); }
    void enableAnimation() override { clock_.start(); }
    void disableAnimation() override { clock_.stop(); }
    void restAnimation() override { clock_.rest(); }
    void wakeAnimation() override { clock_.wake(); }
    void repaintGridNow() override { Spielfeld->repaintNow(); }

    // AnimationTimer
    double now() const override;
    void setTimeout(double delayMs) override;
    void cancelTimeout() override { tmrAnimation.stop(); }

    // GridOwner
    void drawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState aState) override
    {
        SpielfeldDrawCell(aCol, aRow, aRect, aState);
    }
    void selectCell(int aCol, int aRow, bool& CanSelect) override { SpielfeldSelectCell(aCol, aRow, CanSelect); }

    void buildComponents();
    PanelButton* addButton(int index);
    PanelButton* button(int index) const;
    QWidget* tabStop(int stop) const;
    int stopOf(const QObject* control) const;
    bool answerKey(int focused, const tavrin::keys::KeyStroke& stroke);
    void wireEvents();
    void buttonClick(int index);
    void tellAnimationState();

    tavrin::AnimationClock clock_{*this, tavrin::layout::timerInterval, [this] { Auswerten(); }};
    tavrin::FormHandlers handlers_{*this};
    tavrin::EnterKey enter_;
};
