/*
 * Runs the Tevox program with varying arguments, environments and settings files, and judges it by
 * its exit code and the lines it prints. Each test keeps its settings file in a temporary folder
 * of its own, so no state passes from one test to the next. Where the program has to stay up, the
 * settings name port 0; the complaint about DBoxPort that this provokes is the sign that start-up
 * has got far enough, and the test waits for it before looking further and finally ending the
 * process.
 */
#include "EndToEnd.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace EndToEnd;

class TestProgramStart : public QObject
{
    Q_OBJECT

private slots:
    // Answered before anything starts: no display is needed and no receiver is greeted.
    void commandLineAnswersAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Aufruf: Tevox [OPTION]...";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Tevox 1.0.0";
        // One letter short of --headless: a near miss is refused with exit code 2, not taken as an
        // abbreviation.
        QTest::newRow("unknown") << QStringList{"--headles"} << 2
                                 << "Tevox: unbekannte Option „--headles“";
    }
    void commandLineAnswersAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QTemporaryDir work;
        QProcessEnvironment environment = terminalEnvironment();
        // Without these two removals a developer's desktop would supply a display and hide that
        // the program had come to need one.
        environment.remove("DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        TevoxProcess tevox(work.filePath("registry.ini"), arguments, environment);
        QCOMPARE(tevox.waitForExit(), exitCode);
        QCOMPARE(tevox.lines().first(), firstLine);
        // The path was handed over, yet no file may appear there: these answers come before any
        // settings are written.
        QVERIFY(!QFile::exists(work.filePath("registry.ini")));
    }

    // The manual's first page shows the demonstration --help shows, line for line.
    void helpAndManualShowTheSameDemonstration()
    {
        QTemporaryDir work;
        TevoxProcess tevox(work.filePath("registry.ini"), {"--help"});
        QCOMPARE(tevox.waitForExit(), 0);
        const QStringList help = tevox.lines();
        const auto first = std::find_if(help.begin(), help.end(), [](const QString& line) {
            return line.startsWith("  export TEVOX_REGISTRY=");
        });
        // The search starts at the first find, so the two lines must come in this order. If the
        // export line is missing, this search begins at the end and finds nothing either, which
        // lets the one check below cover both.
        const auto last = std::find_if(first, help.end(), [](const QString& line) {
            return line.startsWith("  tevox-dboxsim ");
        });
        QVERIFY(last != help.end());
        QStringList demo;
        // The last line is included, which is why it must be known to exist. Two characters are
        // cut from each line, the indentation of the help text.
        for (auto line = first; line <= last; ++line)
            demo << line->mid(2);
        // The block begins with an export line and ends with a tevox-dboxsim line, so a count of 3
        // allows exactly one further command between them. Lines with another beginning are not
        // counted.
        QCOMPARE(demo.filter(QRegularExpression("^(export|Tevox|tevox-dboxsim) ")).size(), 3);
        QFile index(qEnvironmentVariable("TEVOX_BIN_DIR") + "/HTMLHelp/index.html");
        QVERIFY(index.open(QIODevice::ReadOnly));
        // Only the ampersand is turned back. Another HTML entity in the page's block would make
        // the comparison fail.
        const QString page = QString::fromUtf8(index.readAll()).replace("&amp;", "&");
        QVERIFY2(page.contains("<pre>\n" + demo.join('\n') + "\n</pre>"),
                 qPrintable(demo.join('\n')));
    }

    // An ssh session's DISPLAY without its forwarding: headless, not Qt's abort. The display is
    // a free loopback address's X port, where nothing answers.
    void aDisplayThatDoesNotOpenMeansHeadless()
    {
        const quint16 displayNumber = 87;
        const QString address = freeLoopbackAddress({6000 + displayNumber});
        QVERIFY(!address.isEmpty());
        const QString display = QStringLiteral("%1:%2").arg(address).arg(displayNumber);
        QTemporaryDir work;
        QProcessEnvironment environment = terminalEnvironment();
        environment.insert("DISPLAY", display);
        // Either variable could lead Qt past DISPLAY to another platform; with both gone, the dead
        // display decides.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("XDG_RUNTIME_DIR", work.path());
        QVERIFY(writeRegistry(work.filePath("registry.ini"), "127.0.0.1:1", 0, work.path()));
        TevoxProcess tevox(work.filePath("registry.ini"), {}, environment);
        QVERIFY2(tevox.waitForLine("Tevox - Einstellung DBoxPort ungültig"),
                 qPrintable(tevox.output()));
        // The message is demanded only of a build with windows. Any other build must still start
        // and end properly.
        if (qEnvironmentVariable("TEVOX_GUI_BUILD") == "1")
            QVERIFY2(tevox.lines().contains("Bildschirm " + display +
                                            " nicht erreichbar: Tevox läuft ohne Fenster "
                                            "(--headless)."),
                     qPrintable(tevox.output()));
        QCOMPARE(tevox.terminate(), 0);
    }

    // The lock lives in the session's runtime folder; a system service has none, and takes the
    // folder its unit's RuntimeDirectory= made ($RUNTIME_DIRECTORY), whatever else is set.
    void aSecondTevoxWithTheSameSettingsEnds_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("session") << false;
        QTest::newRow("system service") << true;
    }
    void aSecondTevoxWithTheSameSettingsEnds()
    {
        QFETCH(bool, service);
        QTemporaryDir work;
        QProcessEnvironment environment = terminalEnvironment();
        environment.insert("XDG_RUNTIME_DIR", work.path());
        if (service)
            environment.insert("RUNTIME_DIRECTORY", work.path());
        // Port 0 keeps the first one deaf (the settings check says so): this is about the lock
        // alone.
        QVERIFY(writeRegistry(work.filePath("registry.ini"), "127.0.0.1:1", 0, work.path()));
        TevoxProcess first(work.filePath("registry.ini"), {"--headless"}, environment);
        // The second process may start only after this line, or the two would race for the lock.
        QVERIFY2(first.waitForLine("Tevox - Einstellung DBoxPort ungültig"),
                 qPrintable(first.output()));

        QProcessEnvironment secondEnvironment = environment;
        // As a service, the second process gets a different session folder but the same
        // RUNTIME_DIRECTORY. If the lock followed XDG_RUNTIME_DIR, the two would not meet and the
        // second would keep running.
        if (service)
            secondEnvironment.insert("XDG_RUNTIME_DIR", work.filePath("elsewhere"));
        TevoxProcess second(work.filePath("registry.ini"), {"--headless"}, secondEnvironment);
        QCOMPARE(second.waitForExit(), 1);
        QVERIFY2(second.lines().contains("Tevox läuft bereits mit diesen Einstellungen."),
                 qPrintable(second.output()));

        // Other settings, another Tevox.
        QVERIFY(writeRegistry(work.filePath("other.ini"), "127.0.0.1:1", 0, work.path()));
        // Same runtime folder and same values, only the file's path differs: the lock belongs to
        // the settings file, not to the folder. The first process is still running here.
        TevoxProcess other(work.filePath("other.ini"), {"--headless"}, environment);
        QVERIFY2(other.waitForLine("Tevox - Einstellung DBoxPort ungültig"),
                 qPrintable(other.output()));
        QCOMPARE(other.terminate(), 0);
        QCOMPARE(first.terminate(), 0);
    }
};

// The test process itself gets an application object without a GUI, so it can run where there is
// no display.
QTEST_GUILESS_MAIN(TestProgramStart)
#include "TestProgramStart.moc"
