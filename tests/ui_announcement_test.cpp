// What a screen reader hears as the current cell moves: one focus event per
// move, naming the cell the grid has made current. Qt raises accessibility
// events only while its AT-SPI bridge is active, which needs the xcb
// platform and an accessibility bus; so this test starts an X server and the
// bus launcher of its own before its application object, inside the private
// session bus ctest gives it, and listens to the events in process.
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "drawgridaccessible.h"
#include "e2e_support.h"
#include "umain.h"

namespace {

// The cells focus events named, in order.
QList<QPoint> announced;

void recordAnnouncement(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* source = event->accessibleInterface();
    if (QAccessibleTableCellInterface* cell = source ? source->tableCellInterface() : nullptr)
        announced.append({cell->columnIndex(), cell->rowIndex()});
}

QString cells(const QList<QPoint>& list)
{
    QStringList names;
    for (const QPoint& cell : list)
        names << QString("(%1, %2)").arg(cell.x()).arg(cell.y());
    return names.isEmpty() ? QStringLiteral("nothing") : names.join(", ");
}

}  // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;

private slots:
    void initTestCase()
    {
        installDrawGridAccessibility();  // as the program does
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

    // Tab from the first button to the grid announces its current cell;
    // each key that moves it, the new one; a key that does not, nothing.
    void eachMoveAnnouncesTheNewCurrentCell_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<QPoint>>("heard");
        QTest::newRow("only Tab") << "" << QList<QPoint>{{0, 0}};
        QTest::newRow("Right") << "Right" << QList<QPoint>{{0, 0}, {1, 0}};
        QTest::newRow("Down") << "Down" << QList<QPoint>{{0, 0}, {0, 1}};
        QTest::newRow("End") << "End" << QList<QPoint>{{0, 0}, {79, 0}};
        QTest::newRow("Ctrl+End") << "Ctrl+End" << QList<QPoint>{{0, 0}, {0, 23}};
        QTest::newRow("PgDown, Right, Down") << "PgDown, Right, Down" << QList<QPoint>{{0, 0}, {0, 23}, {1, 23}};
        QTest::newRow("Home, where it is") << "Home" << QList<QPoint>{{0, 0}};
    }
    void eachMoveAnnouncesTheNewCurrentCell()
    {
        QFETCH(QString, keys);
        QFETCH(QList<QPoint>, heard);
        for (int i = 0; i < 5; ++i)  // from the first button through the others to the grid
            QTest::keyClick(window.get(), Qt::Key_Tab);
        QVERIFY(window->Spielfeld->hasFocus());
        const QKeySequence sequence = QKeySequence::fromString(keys);
        for (int i = 0; i < sequence.count(); ++i)
            QTest::keyClick(window->Spielfeld, sequence[i].key(), sequence[i].keyboardModifiers());
        QVERIFY2(announced == heard,
                 qPrintable(QString("heard %1 instead of %2").arg(cells(announced), cells(heard))));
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
