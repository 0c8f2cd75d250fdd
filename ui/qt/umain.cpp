/*
 * Builds the main window and connects its widgets to the shared form steps, the keyboard rule and
 * the animation clock. A clicked button reaches handlers_ through buttonClick; key events are
 * caught by the event filter, translated into a KeyStroke and decided by keys::keyAction. The
 * animation runs on single timeouts: clock_ asks for one through setTimeout, and when tmrAnimation
 * expires the clock is told through timeoutElapsed.
 */
#include "umain.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>

#include <chrono>
#include <cmath>
#include <utility>

#include "layout.h"
#include "panelbutton.h"
#include "readermodel.h"

using tavrin::FormHandlers;
namespace keys = tavrin::keys;

namespace {

// Several Qt codes may share one key: Return and the keypad's Enter both give Enter, Tab and
// Backtab both give Tab. A code not in the table gives Other.
keys::Key keyOf(int qtKey)
{
    using keys::Key;
    static constexpr std::pair<int, Key> named[] = {
        {Qt::Key_Return, Key::Enter},  {Qt::Key_Enter, Key::Enter},     {Qt::Key_Space, Key::Space},
        {Qt::Key_Escape, Key::Escape}, {Qt::Key_Tab, Key::Tab},         {Qt::Key_Backtab, Key::Tab},
        {Qt::Key_Left, Key::Left},     {Qt::Key_Right, Key::Right},     {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},     {Qt::Key_PageUp, Key::PageUp},   {Qt::Key_PageDown, Key::PageDown},
        {Qt::Key_Home, Key::Home},     {Qt::Key_End, Key::End},
    };
    for (const auto& [qt, key] : named)
        if (qt == qtKey)
            return key;
    return Key::Other;
}

// A Qt key event in the shared vocabulary.
keys::KeyStroke strokeOf(const QKeyEvent& event)
{
    keys::KeyStroke stroke;
    const int key = event.key();
    stroke.key = keyOf(key);
    // Letter keys are their upper-case letters in Qt's key codes.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Replaces the Other that keyOf gave: Qt::Key_N becomes Character with the character 'N',
        // whether or not Shift is held.
        stroke.key = keys::Key::Character;
        stroke.character = char32_t(key);
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    stroke.ctrl = modifiers & Qt::ControlModifier;
    // Qt reports Shift+Tab as Key_Backtab, which keyOf has reduced to Tab; without this test the
    // direction could be lost.
    stroke.shift = (modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab;
    stroke.alt = modifiers & Qt::AltModifier;
    stroke.meta = modifiers & Qt::MetaModifier;
    stroke.repeat = event.isAutoRepeat();
    stroke.release = event.type() == QEvent::KeyRelease;
    return stroke;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    // The shared steps call back into the window, and repaintGridNow uses Spielfeld without a null
    // check, so the widgets must exist before FormCreate.
    buildComponents();
    FormCreate();
    // Creating the grid reports its current cell to handlers_ through SpielfeldSelectCell, so
    // FormCreate has to come first.
    Spielfeld->createHandle();
}

TfrmMain::~TfrmMain()
{
    // Covers a window destroyed without having been closed. If FormCreate throws, this destructor
    // is not entered; the members and QWidget's deletion of its children then do the cleaning up.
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

    // The parent owns its child widgets and deletes them, so the raw pointers are never deleted
    // here.
    Spielfeld = new DrawGrid(this);
    Spielfeld->setObjectName(qtlayout::gridName);
    Spielfeld->setGeometry(qtlayout::grid);
    Spielfeld->setAccessibleName(QString::fromUtf8(tavrin::reader::gridName));
    Spielfeld->setAccessibleDescription(QString::fromUtf8(tavrin::reader::gridDescription));

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(qtlayout::panelName);
    pnlBottom->setGeometry(qtlayout::panel);
    pnlBottom->setAutoFillBackground(true);
    // Set on the panel because its child buttons inherit the font.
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
    // Each call places the second widget directly after the first, so the pairs must run in chain
    // order.
    setTabOrder(btnStart, btnStopp);
    setTabOrder(btnStopp, btnLeer);
    setTabOrder(btnLeer, btnZufall);
    setTabOrder(btnZufall, Spielfeld);
    btnNext->setFocus();
    for (int stop = 0; stop < tavrin::layout::tabStopCount; ++stop)
        tabStop(stop)->installEventFilter(this);
    // The window filters its own events too, for keys that arrive while no control has the focus.
    installEventFilter(this);

    tmrAnimation.setObjectName(qtlayout::timerName);
    tmrAnimation.setTimerType(Qt::PreciseTimer);
    // One expiry per start: the next timeout comes only when clock_ asks for it through
    // setTimeout.
    tmrAnimation.setSingleShot(true);

    wireEvents();
    enableAnimation();
    // Follows enableAnimation so that the first description tells the state after the start.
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
    // The order must match the button indices in tavrin::layout, which clicks, key actions and tab
    // stops use. The index is not checked.
    PanelButton* const bar[] = {btnNext, btnStart, btnStopp, btnLeer, btnZufall};
    return bar[index];
}

void TfrmMain::wireEvents()
{
    for (int index = 0; index < tavrin::layout::buttonCount; ++index)
        connect(button(index), &QAbstractButton::clicked, this, [this, index] { buttonClick(index); });
    Spielfeld->setOwner(this);
    connect(&tmrAnimation, &QTimer::timeout, this, [this] { clock_.timeoutElapsed(); });
}

// A click of a button of the bar, however it was given: its handler, then
// what a reader learns of it (never on a tick).
void TfrmMain::buttonClick(int index)
{
    handlers_.buttonClick(index);
    // Comes after the handler, since the click may have started or stopped the clock.
    tellAnimationState();
}

// ---- what a screen reader learns of the animation

// The buttons describe its state: a reader hears it with each button.
void TfrmMain::tellAnimationState()
{
    // A text that has not changed is not set again, so a click that leaves the state alone touches
    // no button.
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

// ---- the animation's timer

double TfrmMain::now() const
{
    // The steady clock does not jump when the system time is set. Its starting point is arbitrary,
    // so only differences between two readings mean anything.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// QTimer takes whole milliseconds. Rounding up, 16.2 to 17 for example, avoids asking for less
// than the delay. Starting a running timer restarts it, so at most one timeout is pending.
void TfrmMain::setTimeout(double delayMs) { tmrAnimation.start(int(std::ceil(delayMs))); }

void TfrmMain::SpielfeldDrawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState)
{
    // Painting goes to the grid's own canvas; the draw state is not passed on.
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

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The window answers for itself only when no control has the focus;
        // otherwise the key is one its control left, answered already.
        if (watched == this && focusWidget())
            return false;
        // For the window itself stopOf gives noControl. A result of true consumes the event, so
        // the control does not see the key.
        return answerKey(stopOf(watched), strokeOf(*static_cast<QKeyEvent*>(event)));
    case QEvent::FocusOut:
        // Tells enter_ when the button it holds as pushed loses the focus; the event still reaches
        // the control.
        if (stopOf(watched) == enter_.pushed())
            enter_.focusLost();
        return false;
    default: return false;
    }
}

bool TfrmMain::focusNextPrevChild(bool next)
{
    // The request becomes a made-up Tab press, with shift for backwards. Returning true even if
    // nothing moved keeps Qt from looking for another widget itself.
    keys::KeyStroke tab;
    tab.key = keys::Key::Tab;
    tab.shift = !next;
    answerKey(stopOf(focusWidget()), tab);
    return true;
}

// Carries out what the keyboard rule answers; false: Qt's own handling.
bool TfrmMain::answerKey(int focused, const keys::KeyStroke& stroke)
{
    const keys::KeyAction action = keys::keyAction(focused, stroke, enter_);
    switch (action.kind) {
    case keys::KeyAction::passOn: return false;
    case keys::KeyAction::swallow:
    case keys::KeyAction::push: break;  // a pushed button looks as before
    // click() emits clicked, so a key takes the same path through buttonClick as the mouse.
    case keys::KeyAction::click: button(action.target)->click(); break;
    case keys::KeyAction::focus:
        tabStop(action.target)
            ->setFocus(stroke.key == keys::Key::Tab && stroke.shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        break;
    case keys::KeyAction::fieldKey: Spielfeld->key(action.gridKey, action.ctrl, action.shift); break;
    }
    // Everything but passOn counts as handled, swallow and push included, so Qt does not act on
    // the key as well.
    return true;
}

QWidget* TfrmMain::tabStop(int stop) const
{
    // Stops other than the grid's are button indices; the cast gives both branches one type.
    return stop == tavrin::layout::gridTabStop ? static_cast<QWidget*>(Spielfeld) : button(stop);
}

int TfrmMain::stopOf(const QObject* control) const
{
    // A null control, as focusWidget() gives when nothing has the focus, matches no stop and ends
    // as noControl.
    for (int stop = 0; stop < tavrin::layout::tabStopCount; ++stop)
        if (control && control == tabStop(stop))
            return stop;
    return keys::noControl;
}
