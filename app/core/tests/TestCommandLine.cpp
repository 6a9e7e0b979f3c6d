/*
 * Feeds argument lists to CommandLine::parse and compares the action, the headless flag and the
 * complaint, then checks the layout of the help text. A refused line is judged by its full German
 * message, including the pointer to --help, so a change of wording has to be made here too.
 */
#include "app/core/program/CommandLine.h"

#include <QRegularExpression>
#include <QTest>

using Action = CommandLine::Action;

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        // The arguments come without the program's name: an empty list means a plain start.
        QTest::addColumn<QStringList>("arguments");
        // The action travels as an int, so the enum needs no registration with Qt's meta types.
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("headless");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("nothing") << QStringList{} << int(Action::Run) << false << "";
        QTest::newRow("headless") << QStringList{"--headless"} << int(Action::Run) << true << "";
        QTest::newRow("help") << QStringList{"--help"} << int(Action::ShowHelp) << false << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(Action::ShowHelp) << false << "";
        // Help is shown although an unknown option follows, and the complaint stays empty. The
        // headless flag read before it is still set.
        QTest::newRow("help wins over the rest") << QStringList{"--headless", "--help", "--bogus"}
                                                 << int(Action::ShowHelp) << true << "";
        QTest::newRow("version") << QStringList{"--version"} << int(Action::ShowVersion) << false
                                 << "";
        QTest::newRow("list settings")
            << QStringList{"--list-settings"} << int(Action::ListSettings) << false << "";
        // --set may be repeated, each time with its own NAME=WERT; the row checks the action, not
        // the collected pairs.
        QTest::newRow("set twice") << QStringList{"--set", "DBoxPort=4000", "--set", "A=b"}
                                   << int(Action::SetSettings) << false << "";
        QTest::newRow("web password")
            << QStringList{"--set-web-password"} << int(Action::SetWebPassword) << false << "";
        // The password is typed, never an argument: it would stand in the shell's history.
        QTest::newRow("web password as an argument")
            << QStringList{"--set-web-password", "geheim"} << int(Action::Refuse) << false
            << "Tevox: „--set-web-password“ nimmt nichts dazu, auch nicht „geheim“\n„Tevox "
               "--help“ zeigt die möglichen Optionen.\n";
        // Even an option that is valid elsewhere is refused beside --set-web-password. The
        // complaint names the first extra argument, --set, and not its value.
        QTest::newRow("web password with a setting")
            << QStringList{"--set-web-password", "--set", "A=b"} << int(Action::Refuse) << false
            << "Tevox: „--set-web-password“ nimmt nichts dazu, auch nicht „--set“\n„Tevox "
               "--help“ zeigt die möglichen Optionen.\n";
        QTest::newRow("set without a value")
            << QStringList{"--set"} << int(Action::Refuse) << false
            << "Tevox: „--set“ braucht NAME=WERT\n„Tevox --help“ zeigt die möglichen Optionen.\n";
        QTest::newRow("unknown option")
            << QStringList{"--headles"} << int(Action::Refuse) << false
            << "Tevox: unbekannte Option „--headles“\n„Tevox --help“ zeigt die möglichen "
               "Optionen.\n";
        // --headless was read before the stray argument, so the flag is true although the line is
        // refused.
        QTest::newRow("stray argument")
            << QStringList{"--headless", "datei"} << int(Action::Refuse) << true
            << "Tevox: überzähliges Argument „datei“\n„Tevox --help“ zeigt die möglichen "
               "Optionen.\n";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(bool, headless);
        QFETCH(QString, complaint);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.headless, headless);
        QCOMPARE(line.error, complaint);
    }

    void helpInTheUsualLayout()
    {
        const QStringList lines = CommandLine::helpText().split('\n');
        QCOMPARE(lines.first(), "Aufruf: Tevox [OPTION]...");
        // Options without a short form are indented by six blanks, the width of "  -h, ", so all
        // long names start in the same column. Each entry must begin exactly one line and be
        // followed by blanks and a description; the escaping keeps the option's characters from
        // being read as a pattern.
        for (const char* option : {"      --headless", "  -h, --help", "      --version",
                                   "                   alle Einstellungen"})
            QVERIFY2(
                lines.filter(QRegularExpression("^" + QRegularExpression::escape(option) + " +\\S"))
                        .size() == 1,
                option);
        // Fits a terminal of 80 columns. size() counts UTF-16 units and not bytes, so an umlaut
        // counts as one.
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(line));
        QCOMPARE(CommandLine::versionText("1.0.0"), "Tevox 1.0.0\n");
    }
};

// Parsing needs neither a window nor a display, hence the main without a GUI.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"
