#include "program.h"

#include <QApplication>
#include <QMessageBox>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "layout.h"
#include "placement.h"
#include "session.h"
#include "umain.h"

void showOutOfMemory()
{
    // The system's own text for the error.
    QMessageBox::critical(nullptr, QString::fromUtf8(layout::formCaption),
                          QString::fromLocal8Bit(std::strerror(ENOMEM)));
}

int runProgram(QApplication& app)
{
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
    placeWindow(*frmMain, layout::clientTopLeft);
    frmMain->show();
    return app.exec();
}
