// The built program without a graphical session, or with one that cannot be
// reached: one clear line and status 1, never an abort.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "e2e_support.h"

// Each data row starts the program once through runWith with its own variables, then checks how it
// ended and what it wrote to stderr.
class SessionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir runtime;  // XDG_RUNTIME_DIR of the program, empty

    // Runs the program with these variables set (and DISPLAY,
    // WAYLAND_DISPLAY and QT_QPA_PLATFORM otherwise unset); returns stderr.
    QString runWith(const QStringList& variables, int& status, QProcess::ExitStatus& how)
    {
        QProcessEnvironment env = e2e::programEnvironment(runtime.path());
        // Split at the first equals sign only, so "DISPLAY=" sets the variable to an empty value,
        // a different case from leaving it unset.
        for (const QString& variable : variables)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVRIN_PROGRAM), {});
        // On this path status and how keep the values the caller gave them; only the returned text
        // tells of the timeout.
        if (!program.waitForFinished(20000)) {
            e2e::end(program);
            return "the program was still running after 20 s";
        }
        status = program.exitCode();
        how = program.exitStatus();
        return QString::fromUtf8(program.readAllStandardError());
    }

    // Takes the first number from 150 up that has no socket file: if only X150 exists, the result
    // is ":151".
    static QString unusedDisplay()
    {
        int n = 150;
        while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)))
            ++n;
        return QString(":%1").arg(n);
    }

private slots:
    void withoutASessionSaysSoAndEndsWithStatus1_data()
    {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing named") << QStringList() << "tavrin needs a graphical session";
        QTest::newRow("empty names") << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="}
                                     << "tavrin needs a graphical session";
        QTest::newRow("an X display nobody serves") << QStringList{"DISPLAY=" + unusedDisplay()}
                                                    << "tavrin cannot reach a graphical session";
        // A relative Wayland name is looked up in XDG_RUNTIME_DIR, here the test's own empty
        // folder, so there is no socket to find.
        QTest::newRow("a Wayland socket nobody serves")
            << QStringList{"WAYLAND_DISPLAY=tavrin-nowhere"}
            << "tavrin cannot reach a graphical session";
    }
    void withoutASessionSaysSoAndEndsWithStatus1()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        int status = 0;
        // Starting from CrashExit makes the check below fail when runWith gives up before it has a
        // result.
        QProcess::ExitStatus how = QProcess::CrashExit;
        const QString said = runWith(variables, status, how);
        // No signal, no core dump: status 1, and the reason on stderr.
        QVERIFY2(how == QProcess::NormalExit && status == 1,
                 qPrintable(QString("%1 %2; stderr: %3")
                                .arg(how == QProcess::NormalExit ? "exit status" : "killed, status")
                                .arg(status)
                                .arg(said)));
        QVERIFY2(said.contains(message), qPrintable(said));
        QVERIFY2(said.contains("DISPLAY") && said.contains("WAYLAND_DISPLAY"), qPrintable(said));
        // Qt's own fatal message about platform plugins advises reinstalling the application; the
        // program's message has to appear without it.
        QVERIFY2(!said.contains("Reinstalling"), qPrintable(said));
    }
};

// A QCoreApplication is enough here, so the test itself needs no display.
QTEST_GUILESS_MAIN(SessionTest)
#include "e2e_session_test.moc"
