// Focus, Tab order, arrows among the buttons, Enter, Space, access letters.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

// Each test builds its own window with showActiveWindow() and then sends keys through QTest.
// Clicks are counted by the spies of watchClicks(), which see only what happens after they are
// made. The grid A belongs to namespace tavrin and not to the window, so a test that depends on
// its content sets or copies it first.
class KeyboardTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;

    // Stopp comes before show(), so that a test starts without a running animation. The wait for
    // activation is needed because QApplication::focusWidget() is null while no window of the
    // application is active.
    void showActiveWindow()
    {
        window = std::make_unique<TfrmMain>();
        window->btnStoppClick();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // The grid is taken from its member, and other names are looked up by object name; an unknown
    // name gives null.
    QWidget* byName(const QString& name) { return name == "Spielfeld" ? window->Spielfeld : window->findChild<QWidget*>(name); }
    // Clicks of each button, by name.
    struct Clicks {
        // A QSignalSpy cannot be copied, so shared pointers let the list hold the spies and Clicks
        // be returned by value.
        QList<std::pair<QString, std::shared_ptr<QSignalSpy>>> spies;
        // Gives one name per click, grouped in the order of watchClicks() and not by time: Leer,
        // Next, Leer gives btnNext, btnLeer, btnLeer.
        QStringList clicked() const
        {
            QStringList names;
            for (const auto& [name, spy] : spies)
                for (int i = 0; i < spy->count(); ++i)
                    names << name;
            return names;
        }
    };
    Clicks watchClicks()
    {
        Clicks clicks;
        for (QPushButton* b : {window->btnNext, window->btnStart, window->btnStopp, window->btnLeer, window->btnZufall})
            clicks.spies.append({b->objectName(), std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked)});
        return clicks;
    }

private slots:
    void cleanup() { window.reset(); }

    void nextHasTheFocusAtStart()
    {
        showActiveWindow();
        QCOMPARE(QApplication::focusWidget(), window->btnNext);
    }

    void tabCyclesThroughButtonsAndGrid()
    {
        showActiveWindow();
        // Starts with the stop after btnNext, which has the focus at first, and ends with btnNext
        // to prove that the cycle closes.
        const QStringList order = {"btnStart", "btnStopp", "btnLeer", "btnZufall", "Spielfeld", "btnNext"};
        for (const QString& name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        // The focus is now on order[5], btnNext, so going back starts at index 4, the grid, and
        // ends at index 0, btnStart.
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
        }
    }

    void arrowsMoveAmongTheButtonsOnly_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("right") << "btnNext" << int(Qt::Key_Right) << "btnStart";
        QTest::newRow("down") << "btnStopp" << int(Qt::Key_Down) << "btnLeer";
        QTest::newRow("left wraps") << "btnNext" << int(Qt::Key_Left) << "btnZufall";
        QTest::newRow("up") << "btnLeer" << int(Qt::Key_Up) << "btnStopp";
        // Tab would go from btnZufall to the grid; the arrow must skip it.
        QTest::newRow("right wraps, past the grid") << "btnZufall" << int(Qt::Key_Right) << "btnNext";
        QTest::newRow("down wraps") << "btnZufall" << int(Qt::Key_Down) << "btnNext";
    }
    void arrowsMoveAmongTheButtonsOnly()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        showActiveWindow();
        byName(from)->setFocus();
        // The arrows may only move the focus, so a click on any of the five buttons fails the
        // test.
        const Clicks clicks = watchClicks();
        QTest::keyClick(byName(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QVERIFY(clicks.clicked().isEmpty());
    }

    void enterClicksOnRelease_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void enterClicksOnRelease()
    {
        QFETCH(int, key);
        showActiveWindow();
        window->btnLeer->setFocus();
        // A marked cell shows that btnLeer did its work and did not merely emit its signal.
        A[4][4] = 9;
        const Clicks clicks = watchClicks();
        // Press and release are sent apart, as keyClick() would send both and hide which of them
        // clicks.
        QTest::keyPress(window->btnLeer, Qt::Key(key));
        QVERIFY(clicks.clicked().isEmpty());
        QTest::keyRelease(window->btnLeer, Qt::Key(key));
        QCOMPARE(clicks.clicked(), QStringList{"btnLeer"});
        QCOMPARE(A[4][4], S(0));
        QCOMPARE(QApplication::focusWidget(), window->btnLeer);
    }

    void spaceClicksTheFocusedButton()
    {
        showActiveWindow();
        window->btnStopp->setFocus();
        // Start is clicked before the spies exist, so that only the click made by Space is
        // counted.
        window->btnStart->click();
        const Clicks clicks = watchClicks();
        QTest::keyClick(window->btnStopp, Qt::Key_Space);
        QCOMPARE(clicks.clicked(), QStringList{"btnStopp"});
        QVERIFY(!window->animationRunning());
        QVERIFY(!window->tmrAnimation.isActive());
    }

    void enterSpaceAndEscDoNothingOnTheGrid()
    {
        showActiveWindow();
        window->Spielfeld->setFocus();
        // A copy of the whole grid, compared byte by byte at the end, so that a change in any cell
        // is noticed.
        Raum before;
        Kopieren(A, before);
        const Clicks clicks = watchClicks();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
            QTest::keyClick(window->Spielfeld, key);
        // Escape is tried on a button as well, because the window must stay open there too.
        QTest::keyClick(window->btnNext, Qt::Key_Escape);
        QVERIFY(clicks.clicked().isEmpty());
        QCOMPARE(std::memcmp(A.bytes, before.bytes, sizeof A.bytes), 0);
        QVERIFY(window->isVisible());
    }

    void accessLettersClickFromAnywhere_data()
    {
        QTest::addColumn<int>("key");
        // Modifiers travel as plain int, so that alt | shift fits the column; the test converts
        // them back to Qt::KeyboardModifiers.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("button");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("n on the grid") << int(Qt::Key_N) << none << "Spielfeld" << "btnNext";
        QTest::newRow("N on a button") << int(Qt::Key_N) << shift << "btnZufall" << "btnNext";
        QTest::newRow("alt+s") << int(Qt::Key_S) << alt << "btnNext" << "btnStart";
        QTest::newRow("p on the grid") << int(Qt::Key_P) << none << "Spielfeld" << "btnStopp";
        QTest::newRow("alt+shift+p") << int(Qt::Key_P) << (alt | shift) << "btnLeer" << "btnStopp";
        QTest::newRow("l") << int(Qt::Key_L) << none << "btnStart" << "btnLeer";
        QTest::newRow("Z on the grid") << int(Qt::Key_Z) << shift << "Spielfeld" << "btnZufall";
        QTest::newRow("alt+z") << int(Qt::Key_Z) << alt << "btnNext" << "btnZufall";
    }
    void accessLettersClickFromAnywhere()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, button);
        showActiveWindow();
        byName(focus)->setFocus();
        const Clicks clicks = watchClicks();
        QTest::keyClick(byName(focus), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Clicked at once, not after an animation.
        QCOMPARE(clicks.clicked(), QStringList{button});
        // The letter clicks its button but leaves the focus where it was: N on the grid clicks
        // btnNext and the grid keeps the focus.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(KeyboardTest)
#include "ui_keyboard_test.moc"
