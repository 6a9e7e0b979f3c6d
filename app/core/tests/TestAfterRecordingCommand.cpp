/*
 * Checks how a command template and a finished recording become an argument list, how queued
 * commands run one after another with their output in the recording's log, and how a failure
 * reaches the user. Most tests use an invented recording and a fake view; the last one records
 * from a simulated receiver to prove the order of log and command. Commands run as separate
 * processes, so the tests wait for commandDone before they look at files, log or view.
 */
#include "FakeStatusView.h"
#include "RecordingServerFixture.h"
#include "TevoxEngine/TevoxSettings.h"
#include "app/core/recording/AfterRecordingCommand.h"
#include "components/HarvexEngine/HarvexCapture.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Shell syntax, a line break, quotes and the template's own fields: %t and %% in the last title
// would change if the filled-in text were expanded again. A new title must not hold a slash, since
// it becomes part of a file name.
const QStringList HostileTitles = {"\"; rm -rf ~; \"", "$(touch gehackt)", "`id` & echo 'x'",
                                   "Zwei\nZeilen", "Tom's \"Film\" %t %%"};

// A recording of three parts in `folder`, with its log written.
RecordingResult recorded(const QString& folder, const QString& title = "Tagesschau")
{
    RecordingResult recording;
    recording.title = title;
    recording.channel = "Das Erste";
    recording.start = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
    recording.durationSeconds = 900;
    // basePath() follows from this name without its ending, so it has to be set before the part
    // names and the log's name are built from it. Part 1 becomes "Tagesschau (Das Erste)[01].m2p".
    // The parts are only names: the log is the one file created here.
    recording.files.programStream = folder + "/Tagesschau (Das Erste).m2p";
    for (int part = 1; part <= 3; ++part)
        recording.capture.files << recording.basePath() + QStringLiteral("[0%1].m2p").arg(part);
    recording.files.log = recording.basePath() + ".log";
    // The file object closes when the function returns, so the line is on disk before a command is
    // queued that appends to it.
    QFile log(recording.files.log);
    log.open(QIODevice::WriteOnly);
    log.write("15.12.2026 20:15:00 Aufnahme beendet\r\n");
    return recording;
}

QString contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The commands run in a folder of their own and show what they report to a fake view.
struct Runner
{
    // The order of the members matters: the display keeps a reference to the view, the command is
    // given the display and the spy watches the command. Each is built after what it uses and
    // destroyed before it.
    QTemporaryDir dir;
    FakeStatusView view;
    StatusDisplay display{std::make_shared<clsZedParameterBag>(), view};
    AfterRecordingCommand command{display};
    QSignalSpy done{&command, &AfterRecordingCommand::commandDone};
};

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once per row.
class TestAfterRecordingCommand : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QString>("commandTemplate");
        QTest::addColumn<QStringList>("expected");
        const QString base = "/aufnahmen/Tagesschau (Das Erste)";
        // %f is the first part with its [01], %b the path without part number and ending. The
        // spaces in the path do not split the argument, because the template is split by its own
        // blanks and not by those of the values.
        QTest::newRow("the example")
            << "ffmpeg -i %f -c:v libx264 %b.mkv"
            << QStringList{"ffmpeg", "-i", base + "[01].m2p", "-c:v", "libx264", base + ".mkv"};
        QTest::newRow("%F alone: one argument each")
            << "cat %F"
            << QStringList{"cat", base + "[01].m2p", base + "[02].m2p", base + "[03].m2p"};
        // Within a longer argument the parts are joined by blanks and stay one argument; only a %F
        // standing alone is spread over several.
        QTest::newRow("%F inside: one argument")
            << "x --in=%F"
            << QStringList{"x",
                           "--in=" + base + "[01].m2p " + base + "[02].m2p " + base + "[03].m2p"};
        // The recording has no faults, so [%e] shrinks to []. 100%% gives 100%, while the unknown
        // %x and the single % at the end stay as they are.
        QTest::newRow("quoted, all fields")
            << "tag \"%t von %c\" %s %d [%e] 100%% %x %" << QStringList{"tag",
                                                                        "Tagesschau von Das Erste",
                                                                        "2026-12-15T20:00:00",
                                                                        "900",
                                                                        "[]",
                                                                        "100%",
                                                                        "%x",
                                                                        "%"};
        QTest::newRow("no program") << "   " << QStringList();
    }
    void arguments()
    {
        QFETCH(QString, commandTemplate);
        QFETCH(QStringList, expected);
        RecordingResult recording = recorded(QDir::tempPath());
        // Replaces the temporary folder's paths by fixed ones, so the rows can spell out what they
        // expect. Nothing needs to exist there, since arguments() is only asked for the list.
        recording.files.programStream = "/aufnahmen/Tagesschau (Das Erste).m2p";
        for (int part = 1; part <= 3; ++part)
            recording.capture.files[part - 1] =
                recording.basePath() + QStringLiteral("[0%1].m2p").arg(part);
        // recorded() left a log in the shared temporary folder, which no command here will use.
        QFile::remove(recording.files.log);
        QCOMPARE(AfterRecordingCommand::arguments(commandTemplate, recording), expected);
    }

    // %e is made from the capture's figures, never read out of its summary.
    void faultsFromTheFigures()
    {
        RecordingResult recording = recorded(QDir::tempPath());
        QCOMPARE(AfterRecordingCommand::arguments("echo [%e]", recording),
                 QStringList({"echo", "[]"}));
        // The errors are added up over the PIDs: 2 on 101 and 1 on 102 make the 3 in the text.
        recording.capture.continuityErrorsByPid = {{101, 2}, {102, 1}};
        recording.capture.interruptions = 1;
        QCOMPARE(AfterRecordingCommand::arguments("echo %e", recording),
                 QStringList({"echo", "Kontinuitätsfehler: 3, Verbindungsabbrüche: 1"}));
    }

    // Whatever the title holds, it arrives as part of one literal argument: the file made is
    // named by it, and nothing else happens.
    void hostileTitleIsOneLiteralArgument_data()
    {
        QTest::addColumn<QString>("title");
        for (const QString& title : HostileTitles)
            QTest::newRow(qPrintable(title)) << title;
    }
    void hostileTitleIsOneLiteralArgument()
    {
        QFETCH(QString, title);
        Runner f;
        // The quotes in the template hold "%b - %t.fertig" together as one argument, so touch
        // makes exactly one file, with the title unchanged in its name.
        f.command.enqueue("touch \"%b - %t.fertig\"", recorded(f.dir.path(), title));
        QTRY_COMPARE(f.done.size(), 1);
        QCOMPARE(QDir(f.dir.path()).entryList({"*.fertig"}),
                 QStringList{"Tagesschau (Das Erste) - " + title + ".fertig"});
        // Would exist if the title "$(touch gehackt)" had been run in this folder instead of being
        // taken as text.
        QVERIFY(!QFile::exists(f.dir.filePath("gehackt")));
        QVERIFY(f.view.notifications.isEmpty());
    }

    // One at a time in order; the output follows the log's lines; a failure is said.
    void runsInOrderIntoTheLog()
    {
        Runner f;
        const RecordingResult recording = recorded(f.dir.path());
        // %%s leaves a %s for printf itself, which repeats its format for each argument: three
        // parts give "part1|part2|part3|". The | is an ordinary character, as no shell reads the
        // line.
        f.command.enqueue("printf %%s| %F", recording);
        // Slow on purpose: if the commands ran side by side, the echo behind it would reach the
        // log first.
        f.command.enqueue("sleep 0.3", recording);
        f.command.enqueue("echo zweiter", recording);
        f.command.enqueue("false", recording);
        // enqueue must not wait for its command, so work is still left after the four calls.
        QVERIFY(!f.command.idle());
        QTRY_COMPARE_WITH_TIMEOUT(f.done.size(), 4, 10000);
        QVERIFY(f.command.idle());

        const QString log = contents(recording.files.log);
        const QString printf = "printf %s| " + recording.writtenFiles().join(' ');
        const QStringList expectedOrder = {"Aufnahme beendet\r\n",
                                           " Nach der Aufnahme ausführen: " + printf + "\r\n",
                                           recording.writtenFiles().join('|') + "|\r\n",
                                           " Beendet mit Exitcode 0\r\n",
                                           " Nach der Aufnahme ausführen: sleep 0.3\r\n",
                                           " Beendet mit Exitcode 0\r\n",
                                           " Nach der Aufnahme ausführen: echo zweiter\r\n",
                                           "zweiter\r\n",
                                           " Nach der Aufnahme ausführen: false\r\n",
                                           " endete mit Exitcode 1\r\n"};
        qsizetype at = 0;
        // Each search starts where the last piece ended. That proves the order and lets the
        // repeated "Beendet mit Exitcode 0" stand for a different command each time; times and
        // other text in between are skipped.
        for (const QString& piece : expectedOrder) {
            const qsizetype found = log.indexOf(piece, at);
            QVERIFY2(found >= 0,
                     qPrintable(piece + " not after " + QString::number(at) + " in:\n" + log));
            at = found + piece.size();
        }
        // Only the failed command is told to the user; the three that ended with 0 leave their
        // trace in the log alone.
        QCOMPARE(f.view.messages, "Nach der Aufnahme ausführen: false endete mit Exitcode 1\r\n");
        QCOMPARE(f.view.notifications, QList({qMakePair(QString("Nach der Aufnahme ausführen"),
                                                        QString("false endete mit Exitcode 1"))}));
    }

    void missingProgramIsSaid()
    {
        Runner f;
        f.command.enqueue("/gibt/es/nicht %f", recorded(f.dir.path()));
        // commandDone has to come for a program that never started too, or this wait would run
        // out.
        QTRY_COMPARE(f.done.size(), 1);
        QCOMPARE(f.view.messages, "Nach der Aufnahme ausführen: /gibt/es/nicht konnte nicht "
                                  "gestartet werden\r\n");
    }

    // A real recording: the command runs once the stop has written the log, which it can read.
    void runsAfterTheLogIsWritten()
    {
        DboxSimProcess receiver(freeLoopbackAddress({8080, 31339}), 8080);
        QVERIFY2(receiver.start({"--stream"}), qPrintable(receiver.errorString()));
        RecordingServerFixture f(receiver);
        // Set after the fixture has loaded its settings and before the recording ends. -h keeps
        // the file name out of grep's output, so the line it prints equals the one in the log.
        f.settings->setSItem(settingName(Setting::TevoxAfterRecordingCommand),
                             "grep -h \"Aufnahme beendet:\" %b.log");
        QSignalSpy done(&f.server.afterRecording(), &AfterRecordingCommand::commandDone);
        QVERIFY2(receiver.command("record --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE(f.picture(), "Streaming");
        const auto engine = f.server.engine();
        // Waits for the first part to hold data, so the stop ends a recording that has really
        // received something.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(HarvexCapture::partPath(engine->FileSystemInfo()->sItem("1"), 1)).size() > 0,
            10000);
        QVERIFY2(receiver.command("stop --recorder " + f.recorder()),
                 qPrintable(receiver.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);

        const QString log = contents(engine->FileSystemInfo()->sItem("4"));
        const QStringList lines = log.split("\r\n");
        // The command's own header line can match as well, since it repeats the search text. The
        // first match is the summary, which the log gets before the command starts.
        const QStringList summaries = lines.filter(" Aufnahme beendet: ");
        QVERIFY2(!summaries.isEmpty(), qPrintable(log));
        const qsizetype header =
            lines.indexOf(lines.filter(" Nach der Aufnahme ausführen: grep -h ").value(0));
        QVERIFY2(header > lines.indexOf(summaries.first()), qPrintable(log));
        // grep found the summary in the log as the command saw it.
        QCOMPARE(lines.count(summaries.first()), 2);
        QVERIFY(log.endsWith(" Beendet mit Exitcode 0\r\n"));
        QVERIFY(!f.view.messages.contains("Nach der Aufnahme ausführen:"));
        for (const auto& [title, text] : f.view.notifications)
            QVERIFY2(title != "Nach der Aufnahme ausführen", qPrintable(text));
    }
};

// The commands need an event loop but no GUI, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAfterRecordingCommand)
#include "TestAfterRecordingCommand.moc"
