// The built program without a graphical session, or with one that cannot be
// reached: one clear line and status 1, never an abort.
#include <QFile>
#include <QProcess>
#include <QTest>

class SessionTest : public QObject {
    Q_OBJECT

private:
    // Runs the program with these variables set (and DISPLAY,
    // WAYLAND_DISPLAY and QT_QPA_PLATFORM otherwise unset); returns stderr.
    QString runWith(const QStringList& variables, int& status, QProcess::ExitStatus& how)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        for (const QString& variable : variables)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVRIN_PROGRAM), {});
        if (!program.waitForFinished(20000))
            program.kill();
        status = program.exitCode();
        how = program.exitStatus();
        return QString::fromUtf8(program.readAllStandardError());
    }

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
        QTest::newRow("a Wayland socket nobody serves")
            << QStringList{"WAYLAND_DISPLAY=tavrin-nowhere", "XDG_RUNTIME_DIR=/tmp"}
            << "tavrin cannot reach a graphical session";
    }
    void withoutASessionSaysSoAndEndsWithStatus1()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        int status = 0;
        QProcess::ExitStatus how = QProcess::CrashExit;
        const QString said = runWith(variables, status, how);
        QCOMPARE(how, QProcess::NormalExit);  // no signal, no core dump
        QCOMPARE(status, 1);
        QVERIFY2(said.contains(message), qPrintable(said));
        QVERIFY2(said.contains("DISPLAY") && said.contains("WAYLAND_DISPLAY"), qPrintable(said));
        QVERIFY2(!said.contains("Reinstalling"), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(SessionTest)
#include "e2e_session_test.moc"
