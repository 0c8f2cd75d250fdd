#include "umain.h"

#include <QCloseEvent>
#include <QFont>
#include <QShortcut>

#include "layout.h"
#include "panelbutton.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

// The colour of each state, 0..15.
constexpr QRgb stateColours[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(255, 0, 0),
    qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
    qRgb(0, 255, 255),   qRgb(192, 220, 192), qRgb(166, 202, 240), qRgb(255, 251, 240),
};

// The same colours in words, for a screen reader.
const char* const stateColourNames[16] = {
    "schwarz", "dunkelrot", "grün",  "oliv",     "marineblau", "violett",    "blaugrün",   "rot",
    "hellgrün", "gelb",     "blau",  "magenta",  "türkis",     "mintgrün",   "himmelblau", "creme",
};

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent)
{
    buildComponents();
    FormCreate();
    Spielfeld->createHandle();
}

TfrmMain::~TfrmMain()
{
    if (ringsBuilt_)
        FormClose();
}

void TfrmMain::buildComponents()
{
    setObjectName(layout::formName);
    setWindowTitle(layout::formCaption);
    // A dialog frame: title and close box only, not resizable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(layout::clientSize);

    Spielfeld = new DrawGrid(this);
    Spielfeld->setObjectName(layout::gridName);
    Spielfeld->setGeometry(layout::grid);
    // It paints everything itself, so a screen reader learns what it is here.
    Spielfeld->setAccessibleName(QStringLiteral("Spielfeld"));
    Spielfeld->setAccessibleDescription(QString::fromUtf8(
        "80 × 24 Zellen in 16 Farben: Pfeiltasten, Bild auf und ab, Pos1 und Ende wählen eine Zelle und "
        "markieren sie rot, die Buchstaben N, S, P, L und Z bedienen die Schaltflächen."));

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(layout::panelName);
    pnlBottom->setGeometry(layout::panel);
    pnlBottom->setAutoFillBackground(true);
    pnlBottom->setFont(QFont(QString::fromLatin1(layout::buttonFontFamily), layout::buttonFontPointSize));
    pnlBottom->setAccessibleName(QStringLiteral("Schaltflächen"));
    pnlBottom->setAccessibleDescription(QStringLiteral("Schritt, Start, Stopp, leeren, Zufall"));

    btnNext = addButton(0);
    btnStart = addButton(1);
    btnStopp = addButton(2);
    btnLeer = addButton(3);
    btnZufall = addButton(4);

    setTabOrder(btnNext, btnStart);
    setTabOrder(btnStart, btnStopp);
    setTabOrder(btnStopp, btnLeer);
    setTabOrder(btnLeer, btnZufall);
    setTabOrder(btnZufall, Spielfeld);
    btnNext->setFocus();

    tmrAnimation.setObjectName(layout::timerName);
    tmrAnimation.setTimerType(Qt::PreciseTimer);
    tmrAnimation.setInterval(layout::timerInterval);

    wireEvents();
    tmrAnimation.start();
}

PanelButton* TfrmMain::addButton(int index)
{
    const layout::Button& entry = layout::buttons[index];
    auto* button = new PanelButton(QString::fromUtf8(entry.caption), pnlBottom);
    button->setObjectName(entry.name);
    button->setGeometry(entry.geometry);
    addAccessLetter(button);
    return button;
}

// The letter after "&" clicks the button from anywhere in the window, in
// either case, with or without Alt, without moving the focus.
void TfrmMain::addAccessLetter(PanelButton* button)
{
    const QKeyCombination mnemonic = QKeySequence::mnemonic(button->text())[0];
    const Qt::Key letter = mnemonic.key();
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::AltModifier | Qt::ShiftModifier}) {
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, letter)), this);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
}

void TfrmMain::wireEvents()
{
    connect(btnNext, &QAbstractButton::clicked, this, &TfrmMain::Auswerten);
    connect(btnStart, &QAbstractButton::clicked, this, &TfrmMain::btnStartClick);
    connect(btnStopp, &QAbstractButton::clicked, this, &TfrmMain::btnStoppClick);
    connect(btnLeer, &QAbstractButton::clicked, this, &TfrmMain::btnLeerClick);
    connect(btnZufall, &QAbstractButton::clicked, this, &TfrmMain::btnZufallClick);
    connect(Spielfeld, &DrawGrid::drawCell, this, &TfrmMain::SpielfeldDrawCell);
    connect(Spielfeld, &DrawGrid::selectCell, this, &TfrmMain::SpielfeldSelectCell);
    connect(Spielfeld, &DrawGrid::nameCell, this, &TfrmMain::SpielfeldNameCell);
    connect(&tmrAnimation, &QTimer::timeout, this, &TfrmMain::Auswerten);
}

// ---- handlers

void TfrmMain::FormCreate()
{
    Aufbau();
    ringsBuilt_ = true;
    Leeren(A);
    Leeren(B);
}

void TfrmMain::FormClose()
{
    tmrAnimation.stop();
    if (!ringsBuilt_)
        return;
    ringsBuilt_ = false;
    X = XA;
    AbbauX(XA);
    Y = YA;
    AbbauY(YA);
}

void TfrmMain::Auswerten()
{
    Spiel(A, B);
    Spielfeld->repaintNow();
    Kopieren(B, A);
}

void TfrmMain::btnStartClick()
{
    // Enabling a running timer changes nothing: the ticks keep their rhythm.
    if (!tmrAnimation.isActive())
        tmrAnimation.start();
}

void TfrmMain::btnStoppClick()
{
    // A is not overwritten with B here: right after a step the two are equal
    // anyway, and otherwise it would throw away a random fill or cells marked
    // since the last step.
    tmrAnimation.stop();
    Spielfeld->repaintNow();
}

void TfrmMain::btnLeerClick()
{
    Leeren(A);
    Leeren(B);
    Spielfeld->repaintNow();
}

void TfrmMain::btnZufallClick()
{
    Zufall(A);
    Spielfeld->repaintNow();
}

void TfrmMain::SpielfeldDrawCell(int aCol, int aRow, const QRect& aRect, DrawGrid::DrawState)
{
    // Always on the grid's own canvas; the cell's state decides, nothing else.
    CellCanvas& canvas = Spielfeld->canvas();
    canvas.setBrushColor(stateColours[A[aCol + 1][aRow + 1]]);
    canvas.fillRect(aRect);
}

void TfrmMain::SpielfeldSelectCell(int aCol, int aRow, bool&)
{
    A[aCol + 1][aRow + 1] = 7;
}

void TfrmMain::SpielfeldNameCell(int aCol, int aRow, QString& aName)
{
    // Counted from 1, as the field counts them.
    aName = QStringLiteral("Spalte %1, Zeile %2: %3")
                .arg(aCol + 1)
                .arg(aRow + 1)
                .arg(QString::fromUtf8(stateColourNames[A[aCol + 1][aRow + 1]]));
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}
