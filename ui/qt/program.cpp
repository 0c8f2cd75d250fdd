#include "program.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <memory>
#include <new>

#include "qtgridaccessible.h"
#include "layout.h"
#include "placement.h"
#include "session.h"
#include "umain.h"

void showOutOfMemory()
{
    QMessageBox::critical(nullptr, QString::fromUtf8(qtlayout::formCaption),
                          QString::fromUtf8(qtlayout::outOfMemoryMessage));
}

int runProgram(QApplication& app)
{
    qtreader::installGridAccessibility();
    std::unique_ptr<TfrmMain> frmMain;
    try {
        frmMain = std::make_unique<TfrmMain>();
    } catch (const std::bad_alloc&) {
        // The half-built window is gone with its timer before the message
        // shows, so no step can run.
        showOutOfMemory();
        return EXIT_FAILURE;
    }
    closeOnTerminationRequest(*frmMain);
    placeWindow(*frmMain, qtlayout::clientTopLeft);
    frmMain->show();
    return app.exec();
}
