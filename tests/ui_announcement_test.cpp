// What a screen reader hears as the current cell moves: per move, the new
// cell as selected and, while the grid has the focus, as focused; when the
// grid gains the focus, its current cell after the grid itself. Qt raises accessibility
// events only while its AT-SPI bridge is active, which needs the xcb
// platform and an accessibility bus; so this test starts an X server and the
// bus launcher of its own before its application object, inside the private
// session bus ctest gives it, and listens to the events in process.
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <memory>

#include "qtgridaccessible.h"
#include "e2e_support.h"
#include "umain.h"

namespace {

// The focus and selection events on the grid and its cells, in order, as
// "focus grid", "focus 1 0" (column, row), "selection 1 0".
QStringList announced;

void recordAnnouncement(QAccessibleEvent* event)
{
    const char* kind = event->type() == QAccessible::Focus       ? "focus"
                       : event->type() == QAccessible::Selection ? "selection"
                                                                 : nullptr;
    QAccessibleInterface* source = event->accessibleInterface();
    if (!kind || !source)
        return;
    if (QAccessibleTableCellInterface* cell = source->tableCellInterface())
        announced << QString("%1 %2 %3").arg(kind).arg(cell->columnIndex()).arg(cell->rowIndex());
    else if (source->role() == QAccessible::Table)
        announced << QString("%1 grid").arg(kind);
}

QString said(const QStringList& list) { return list.isEmpty() ? QStringLiteral("nothing") : list.join(", "); }

}  // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;

private slots:
    void initTestCase()
    {
        qtreader::installGridAccessibility();  // as the program does
        QVERIFY2(e2e::waitUntil([] { return QAccessible::isActive(); }, 20000),
                 "Qt's accessibility bridge did not become active within 20 s (no accessibility bus?)");
        QAccessible::installUpdateHandler(recordAnnouncement);
    }
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    void init()
    {
        window = std::make_unique<TfrmMain>();
        window->btnStoppClick();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        announced.clear();
    }
    void cleanup() { window.reset(); }

    // Tab from the first button to the grid announces the grid, then its
    // current cell; each key that moves it, the new one as selected, then
    // as focused; a key that does not, nothing.
    void eachMoveAnnouncesTheNewCurrentCell_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("heard");
        const QStringList tab{"focus grid", "focus 0 0"};
        QTest::newRow("only Tab") << "" << tab;
        QTest::newRow("Right") << "Right" << tab + QStringList{"selection 1 0", "focus 1 0"};
        QTest::newRow("Down") << "Down" << tab + QStringList{"selection 0 1", "focus 0 1"};
        QTest::newRow("End") << "End" << tab + QStringList{"selection 79 0", "focus 79 0"};
        QTest::newRow("Ctrl+End") << "Ctrl+End" << tab + QStringList{"selection 0 23", "focus 0 23"};
        QTest::newRow("PgDown, Right, Down")
            << "PgDown, Right, Down" << tab + QStringList{"selection 0 23", "focus 0 23", "selection 1 23", "focus 1 23"};
        QTest::newRow("Home, where it is") << "Home" << tab;
    }
    void eachMoveAnnouncesTheNewCurrentCell()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, heard);
        for (int i = 0; i < 5; ++i)  // from the first button through the others to the grid
            QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(window->Spielfeld->hasFocus());
        QTRY_VERIFY2(announced.size() >= 2, qPrintable("heard only " + said(announced)));
        const QKeySequence sequence = QKeySequence::fromString(keys);
        for (int i = 0; i < sequence.count(); ++i)
            QTest::keyClick(window->Spielfeld, sequence[i].key(), sequence[i].keyboardModifiers());
        QTest::qWait(0);  // anything still posted comes in now
        QVERIFY2(announced == heard, qPrintable(QString("heard %1 instead of %2").arg(said(announced), said(heard))));
    }

    // The wheel moves the current cell while a button keeps the focus: the
    // new cell is told as selected only.
    void aWheelMoveWithoutTheFocusSelectsOnly()
    {
        QVERIFY(!window->Spielfeld->hasFocus());
        const QPoint over = window->Spielfeld->contentsRect().center();
        QWheelEvent turn(over, window->Spielfeld->mapToGlobal(over), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->Spielfeld, &turn);
        QCOMPARE(announced, QStringList{"selection 0 1"});
    }
};

// The X server, the runtime folder and the accessibility bus come before
// the application object, which connects to them, and go after it.
int main(int argc, char* argv[])
{
    const QTemporaryDir runtime;
    e2e::XServer server;
    QString problem = runtime.isValid() ? server.start("1400x800") : QStringLiteral("no runtime folder");
    if (problem.isEmpty() && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        problem = "no session bus: run under dbus-run-session, as ctest does";
    if (problem.isEmpty() && !QFile::exists(QStringLiteral(ATSPI_BUS_LAUNCHER)))
        problem = ATSPI_BUS_LAUNCHER " is missing (the test command installs at-spi2-core)";
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : %s\n", qPrintable(problem));
        return 1;
    }
    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");  // no screen reader has to ask for the events
    QProcess bus;
    bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bus.start(QStringLiteral(ATSPI_BUS_LAUNCHER), {"--launch-immediately"});
    int status = 1;
    {
        QApplication app(argc, argv);
        AnnouncementTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    e2e::end(bus);
    server.stop();
    return status;
}

#include "ui_announcement_test.moc"
