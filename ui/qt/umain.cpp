#include "umain.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>

#include "layout.h"
#include "panelbutton.h"
#include "readermodel.h"

using tavrin::FormHandlers;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    buildComponents();
    FormCreate();
    Spielfeld->createHandle();
}

TfrmMain::~TfrmMain()
{
    if (handlers_.ringsBuilt())
        FormClose();
}

void TfrmMain::buildComponents()
{
    setObjectName(qtlayout::formName);
    setWindowTitle(qtlayout::formCaption);
    // A dialog frame: title and close box only, not resizable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(qtlayout::clientSize);

    Spielfeld = new DrawGrid(this);
    Spielfeld->setObjectName(qtlayout::gridName);
    Spielfeld->setGeometry(qtlayout::grid);
    Spielfeld->setAccessibleName(QString::fromUtf8(tavrin::reader::gridName));
    Spielfeld->setAccessibleDescription(QString::fromUtf8(tavrin::reader::gridDescription));

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(qtlayout::panelName);
    pnlBottom->setGeometry(qtlayout::panel);
    pnlBottom->setAutoFillBackground(true);
    pnlBottom->setFont(QFont(QString::fromLatin1(qtlayout::buttonFontFamily), qtlayout::buttonFontPointSize));
    pnlBottom->setAccessibleName(QString::fromUtf8(tavrin::reader::buttonBarName));
    pnlBottom->setAccessibleDescription(QString::fromUtf8(tavrin::reader::buttonBarDescription));

    btnNext = addButton(tavrin::layout::btnNext);
    btnStart = addButton(tavrin::layout::btnStart);
    btnStopp = addButton(tavrin::layout::btnStopp);
    btnLeer = addButton(tavrin::layout::btnLeer);
    btnZufall = addButton(tavrin::layout::btnZufall);

    // Tab follows the shared rule (focusNextPrevChild); Qt's focus chain,
    // which assistive technology reads, is kept in the same order.
    setTabOrder(btnNext, btnStart);
    setTabOrder(btnStart, btnStopp);
    setTabOrder(btnStopp, btnLeer);
    setTabOrder(btnLeer, btnZufall);
    setTabOrder(btnZufall, Spielfeld);
    btnNext->setFocus();

    tmrAnimation.setObjectName(qtlayout::timerName);
    tmrAnimation.setTimerType(Qt::PreciseTimer);
    tmrAnimation.setInterval(qtlayout::timerInterval);

    wireEvents();
    enableAnimation();
    tellAnimationState();
}

PanelButton* TfrmMain::addButton(int index)
{
    const tavrin::layout::Button& entry = tavrin::layout::buttons[index];
    auto* button = new PanelButton(QString::fromUtf8(entry.caption), pnlBottom);
    button->setObjectName(entry.name);
    button->setGeometry(qtlayout::buttonGeometry(index));
    return button;
}

PanelButton* TfrmMain::button(int index) const
{
    PanelButton* const bar[] = {btnNext, btnStart, btnStopp, btnLeer, btnZufall};
    return bar[index];
}

void TfrmMain::wireEvents()
{
    connect(btnNext, &QAbstractButton::clicked, this, &TfrmMain::Auswerten);
    connect(btnStart, &QAbstractButton::clicked, this, &TfrmMain::btnStartClick);
    connect(btnStopp, &QAbstractButton::clicked, this, &TfrmMain::btnStoppClick);
    connect(btnLeer, &QAbstractButton::clicked, this, &TfrmMain::btnLeerClick);
    connect(btnZufall, &QAbstractButton::clicked, this, &TfrmMain::btnZufallClick);
    Spielfeld->setOwner(this);
    connect(&tmrAnimation, &QTimer::timeout, this, &TfrmMain::Auswerten);
    // After the command, however it was given; never on a tick.
    for (int index = 0; index < tavrin::layout::buttonCount; ++index)
        connect(button(index), &QAbstractButton::clicked, this, &TfrmMain::tellAnimationState);
}

// ---- what a screen reader learns of the animation

// The buttons describe its state: a reader hears it with each button.
void TfrmMain::tellAnimationState()
{
    const QString state = QString::fromUtf8(tavrin::reader::animationState(animationEnabled()));
    for (int index = 0; index < tavrin::layout::buttonCount; ++index)
        if (button(index)->accessibleDescription() != state)
            button(index)->setAccessibleDescription(state);
}

// ---- handlers: the shared steps

void TfrmMain::FormCreate() { handlers_.FormCreate(); }
void TfrmMain::FormClose() { handlers_.FormClose(); }
void TfrmMain::Auswerten() { handlers_.Auswerten(); }
void TfrmMain::btnStartClick() { handlers_.btnStartClick(); }
void TfrmMain::btnStoppClick() { handlers_.btnStoppClick(); }
void TfrmMain::btnLeerClick() { handlers_.btnLeerClick(); }
void TfrmMain::btnZufallClick() { handlers_.btnZufallClick(); }

void TfrmMain::SpielfeldDrawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState)
{
    FormHandlers::SpielfeldDrawCell(Spielfeld->canvas(), aCol, aRow, aRect);
}

void TfrmMain::SpielfeldSelectCell(int aCol, int aRow, bool& CanSelect)
{
    handlers_.SpielfeldSelectCell(aCol, aRow, CanSelect);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

// ---- keys

// Every key the focused control leaves comes here. An access letter clicks
// its button, in either case, with or without Alt, wherever the focus is,
// and leaves the focus there.
void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier);
    // Letter keys are their upper-case letters in Qt's key codes.
    const int key = event->key();
    const bool letter = !others && key >= Qt::Key_A && key <= Qt::Key_Z;
    const int index = letter ? tavrin::layout::buttonForLetter(char32_t(key)) : -1;
    if (index < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    button(index)->click();
}

bool TfrmMain::focusNextPrevChild(bool next)
{
    int stop = 0;
    while (stop < tavrin::layout::tabStopCount && focusWidget() != tabStop(stop))
        ++stop;
    stop = stop == tavrin::layout::tabStopCount ? 0 : tavrin::layout::nextTabStop(stop, !next);
    tabStop(stop)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* TfrmMain::tabStop(int stop) const
{
    return stop == tavrin::layout::gridTabStop ? static_cast<QWidget*>(Spielfeld) : button(stop);
}
