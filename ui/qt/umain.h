// The main window: the field grid, the button bar and the animation timer,
// and the handlers that drive the automaton core.
#pragma once

#include <QTimer>
#include <QWidget>

#include "drawgrid.h"
#include "panelbutton.h"

class QCloseEvent;

class TfrmMain : public QWidget {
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
    void buildComponents();
    PanelButton* addButton(int index);
    void addAccessLetter(PanelButton* button);
    void wireEvents();

    bool ringsBuilt_ = false;
};
