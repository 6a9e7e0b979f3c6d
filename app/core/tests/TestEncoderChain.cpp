/*
 * Drives EncoderChain through its two stages, demultiplexing and the hand-over to DVD2SVCD, with
 * shell scripts in place of the demultiplexer, DVD2SVCD and Wine. init() builds a temporary
 * program folder with these scripts, and a test then starts the chain and lets the event loop run
 * until the expected runs appear. The scripts and the tests share nothing but files: the scripts
 * append to logs and store a snapshot per DVD2SVCD run, which openings() reads back. Because
 * DVD2SVCD runs detached, cleanup() has to wait for it before the environment is put back.
 */
#include "FileContents.h"
#include "TevoxEngine/tests/RecordingNotifier.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/encoder/EncoderChain.h"
#include "app/core/encoder/basTevoxD2s.h"
#include "app/core/program/ProgramFolder.h"
#include "platform/ProfileStrings.h"
#include "platform/UserNotifier.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace basTevoxD2s;

namespace {

// An upper limit for the polling macros, which go on as soon as their condition holds; a larger
// value slows down failing tests only.
constexpr int HandOverTimeoutMs = 15000;

// Execute permission alone is not enough for a script: /bin/sh has to read the file as well.
const QFileDevice::Permissions runnable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// One run of DVD2SVCD, as its stand-in saw it: the batch and job files at its start, and whether
// the demultiplexer had written its output by then.
struct Opening
{
    // A copy taken when the run began, so a later job that rewrites the batch file does not change
    // it.
    QByteArray batch;
    QByteArray job;
    // Looks at Video.vob in the encode folder, so it stays false when a test sends the output
    // elsewhere, and a file left by an earlier run also makes it true.
    bool demuxerOutputThere = false;
};

} // namespace

class TestEncoderChain : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer also deletes the folder of the test before, which is why cleanup()
        // must have seen that test's DVD2SVCD end.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_root = m_dir->path();
        // Has to come before ensureD2SFolder() and each use of d2sFolder(), since the D2S folder
        // lies below the program folder.
        setProgramFolder(m_root);
        QVERIFY(ensureD2SFolder());
        for (const char* folder : {"DVD2SVCD 1.2", "encode", "rec", "bin", "runs"})
            QVERIFY(QDir(m_root).mkdir(QString::fromLatin1(folder)));
        // Installed as usual: a folder with a blank, the name in mixed case. It notes each run
        // with what it found (whole, once the run's folder is there), and encodes for as many
        // seconds as the file encode-seconds says.
        const QString dvd2svcd = QStringLiteral(R"sh(#!/bin/sh
echo "$@" > "$(dirname "$0")/ran"
echo "encode start" >> "%1/events.log"
run="%1/run.tmp"
mkdir "$run"
cp "%2" "$run/batch"
cp "%3" "$run/job" 2>/dev/null
[ -f "%1/encode/Video.vob" ] && touch "$run/demuxed"
mv "$run" "%1/runs/$(ls "%1/runs" | wc -l)"
sleep "$(cat "%1/encode-seconds" 2>/dev/null || echo 0)"
echo "encode end" >> "%1/events.log"
)sh");
        // The arg() call with several strings fills %1 to %3 in one pass, so a percent sign inside
        // a path is not taken for another placeholder.
        QVERIFY(writeFile(dvd2svcdExe(),
                          QFile::encodeName(dvd2svcd.arg(m_root, d2sFolder() + BatchFileName,
                                                         d2sFolder() + JobFileName)),
                          runnable));
        // The parameter bag lives as long as the test object, while the root changes with each
        // test, so the path is set anew here.
        m_settings.setSItem(QStringLiteral("DVD2SVCDFile"), dvd2svcdExe());
        WriteIniValue(projectFile(), QStringLiteral("Filenames"), QStringLiteral("TargetFolder"),
                      m_root + "/encode");
        // The tests pass Film.m2p, which does not exist, together with a part number: 1 leads to
        // Film[01].m2p and 2 to Film[02].m2p. Their different contents show which part was
        // demultiplexed.
        QVERIFY(writeFile(m_root + "/rec/Film[01].m2p", "part one"));
        QVERIFY(writeFile(m_root + "/rec/Film[02].m2p", "part two"));
        // Wine as a stand-in that notes its arguments and runs the program; a prefix without
        // drives, so that paths stay as they are unless a test gives it one.
        QVERIFY(writeFile(m_root + "/bin/wine",
                          "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + QFile::encodeName(m_root) +
                              "/wine.log\"\nexec \"$@\"\n",
                          runnable));
        m_path = qgetenv("PATH");
        // The bin folder goes in front, so its wine is found before an installed one; the old
        // entries stay because the scripts need cp, sleep and other tools.
        qputenv("PATH", QFile::encodeName(m_root) + "/bin:" + m_path);
        qputenv("WINEPREFIX", QFile::encodeName(m_root) + "/prefix");
        m_chain = std::make_unique<EncoderChain>();
    }

    void cleanup()
    {
        // DVD2SVCD runs detached; the folder goes only once it is through.
        QTRY_VERIFY_WITH_TIMEOUT(!m_chain->isEncoding(), HandOverTimeoutMs);
        m_chain.reset();
        setProgramFolder(QString());
        // Needed even after a failed test, because withoutWineAWindowsProgramIsNamed() leaves a
        // PATH on which nothing can be found.
        qputenv("PATH", m_path);
        qunsetenv("WINEPREFIX");
        UserNotifier::setInstance(nullptr);
    }

    void demuxThenHandOver()
    {
        // Two seconds of demultiplexing leave time for a chain that does not wait to hand over too
        // early, which the snapshot would then show.
        useDemuxer(2);
        WriteIniValue(settingsCopy(), QStringLiteral("Settings"),
                      QStringLiteral("Automatic Shutdown"), QStringLiteral("1"));

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);

        // No event loop has run since the start, so the demultiplexer and the wait timer must both
        // have been started before StartEncoderChain() returned.
        QVERIFY(m_chain->isWaiting());
        QVERIFY(m_chain->demuxerProcessId() > 0);
        QVERIFY(m_chain->waitTimerId() != 0);
        // The job file is the unchanged template followed by one line without a line end: the word
        // demux, then the input, video and audio paths, each in quotes because they may contain
        // blanks.
        QCOMPARE(fileBytes(d2sFolder() + JobFileName),
                 fileBytes(d2sFolder() + JobTemplateName) + "demux \"" + QFile::encodeName(m_root) +
                     "/rec/Film[01].m2p\" \"" + QFile::encodeName(m_root) +
                     "/encode/Video.vob\" \"" + QFile::encodeName(m_root) + "/encode/Audio.mpa\"");
        QVERIFY(openings().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(openings().size(), 1, HandOverTimeoutMs);
        const Opening opening = openings().first();
        QVERIFY2(opening.demuxerOutputThere, "handed over before the demultiplexer ended");
        // The command is appended to the template after a CRLF. Automatic Shutdown was set to 1
        // above, hence -shutdown at the end; without that key the other tests expect -exit.
        QCOMPARE(opening.batch, fileBytes(d2sFolder() + BatchTemplateName) + "\r\n\"" +
                                    QFile::encodeName(m_root) + "/bin/wine\" \"" +
                                    QFile::encodeName(dvd2svcdExe()) + "\" -d2s:\"" +
                                    QFile::encodeName(m_root) +
                                    "/D2S/dvd2svcd project file.d2s\" -run -shutdown\r\n");
        // The batch file, run by the shell, started that DVD2SVCD.
        QCOMPARE(fileBytes(m_root + "/DVD2SVCD 1.2/ran"),
                 "-d2s:" + QFile::encodeName(m_root) +
                     "/D2S/dvd2svcd project file.d2s -run -shutdown\n");
        // The demultiplexer script copies its input to both outputs, so the audio file holds the
        // text of part one.
        QCOMPARE(fileBytes(m_root + "/encode/Audio.mpa"), QByteArray("part one"));
        QCOMPARE(fileBytes(m_root + "/demux.log"),
                 QByteArray("start " + QFile::encodeName(m_root) + "/rec/Film[01].m2p\n" + "end " +
                            QFile::encodeName(m_root) + "/rec/Film[01].m2p\n"));
        QCOMPARE(ReadIniValue(projectFile(), QStringLiteral("VOBFiles"),
                              QStringLiteral("VobName_0"), ""),
                 m_root + "/encode/Video.vob");
        QCOMPARE(ReadIniValue(settingsCopy(), QStringLiteral("Folders"),
                              QStringLiteral("PVA Folder"), ""),
                 m_root + "/encode/");
        // This INI file lies next to the DVD2SVCD program, not in the D2S folder like the settings
        // copy.
        QCOMPARE(ReadIniValue(m_root + "/DVD2SVCD 1.2/DVD2SVCD.ini", QStringLiteral("Settings"),
                              QStringLiteral("FirstRun"), ""),
                 QStringLiteral("0"));
        QVERIFY(!m_chain->isWaiting());
        // The process id tells the stages apart: positive while a demultiplexer runs, 0 when none
        // was started, -1 once the hand-over stage has been reached.
        QCOMPARE(m_chain->demuxerProcessId(), -1);

        // The timer stopped before the hand-over: no second one.
        QTest::qWait(1500);
        QCOMPARE(openings().size(), 1);
    }

    void demuxerNotStarted_data()
    {
        QTest::addColumn<QString>("demuxer"); // "" leaves the key out
        QTest::addColumn<bool>("jobWritten");
        // The first three rows name no usable file, so no job file is written. In the last row the
        // file exists and the job is written, but the start fails because it is a recording.
        QTest::newRow("not configured") << "" << false;
        QTest::newRow("missing file") << "/nonexistent/PVAStrumento" << false;
        QTest::newRow("a folder") << "rec" << false;
        QTest::newRow("not a program") << "rec/Film[01].m2p" << true;
    }

    // The DVD2SVCD stage still runs, at the first tick.
    void demuxerNotStarted()
    {
        QFETCH(QString, demuxer);
        QFETCH(bool, jobWritten);
        // An absolute path is used as it stands; other names are taken below the temporary root,
        // so "rec" becomes the existing folder rec there.
        if (!demuxer.isEmpty())
            WriteIniValue(settingsCopy(), QStringLiteral("Executables"),
                          QStringLiteral("PVA Executable"),
                          demuxer.startsWith(u'/') ? demuxer : m_root + u'/' + demuxer);
        // A value of std::nullopt removes the key, so the -exit expected below does not depend on
        // what the settings copy held before.
        QVERIFY(writePrivateProfileString(QStringLiteral("Settings"),
                                          QStringLiteral("Automatic Shutdown"), std::nullopt,
                                          settingsCopy()));

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);

        QCOMPARE(m_chain->demuxerProcessId(), 0);
        QVERIFY(m_chain->isWaiting());
        QCOMPARE(QFile::exists(d2sFolder() + JobFileName), jobWritten);
        // Even with no demultiplexer to wait for, the hand-over is left to the timer and does not
        // happen inside StartEncoderChain().
        QVERIFY(openings().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(openings().size(), 1, HandOverTimeoutMs);
        QVERIFY(openings().first().batch.endsWith("\" -run -exit\r\n"));
        QCOMPARE(m_chain->demuxerProcessId(), -1);
    }

    void missingBatchTemplateOpensNothing()
    {
        // Without the template the chain still gets as far as the project file, as the VobName_0
        // check shows, but writes no batch file and so has nothing to run.
        QVERIFY(QFile::remove(d2sFolder() + BatchTemplateName));
        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);
        QTRY_VERIFY_WITH_TIMEOUT(!m_chain->isWaiting(), HandOverTimeoutMs);
        QCOMPARE(ReadIniValue(projectFile(), QStringLiteral("VOBFiles"),
                              QStringLiteral("VobName_0"), ""),
                 m_root + "/encode/Video.vob");
        QVERIFY(!QFile::exists(d2sFolder() + BatchFileName));
        QVERIFY(openings().isEmpty());
    }

    // Back-to-back recordings: the second job's demultiplexer would overwrite the video and audio
    // files the first DVD2SVCD still encodes, so it waits for that DVD2SVCD to end.
    void secondStartIsQueued()
    {
        useDemuxer(1);
        // Keeps the first DVD2SVCD busy for two seconds, long enough for a second demultiplexer
        // that did not wait to show up in events.log before "encode end".
        QVERIFY(writeFile(m_root + "/encode-seconds", "2"));
        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);
        const int firstTimer = m_chain->waitTimerId();
        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 2, m_settings);
        QCOMPARE(m_chain->queuedChains(), 1);
        // An unchanged timer id shows that queuing the second job did not restart the wait of the
        // first.
        QCOMPARE(m_chain->waitTimerId(), firstTimer);

        // Twice the usual limit, because two whole chains run one after the other.
        QTRY_COMPARE_WITH_TIMEOUT(openings().size(), 2, 2 * HandOverTimeoutMs);
        const QByteArray root = QFile::encodeName(m_root);
        QCOMPARE(fileBytes(m_root + "/demux.log"),
                 QByteArray("start " + root + "/rec/Film[01].m2p\nend " + root +
                            "/rec/Film[01].m2p\nstart " + root + "/rec/Film[02].m2p\nend " + root +
                            "/rec/Film[02].m2p\n"));
        // Both jobs use the same job file name, so the first job's text can be checked only in the
        // snapshot of its run.
        QVERIFY(openings()[0].job.contains("/rec/Film[01].m2p"));
        QVERIFY(openings()[1].job.contains("/rec/Film[02].m2p"));
        // A run is listed before its encoding ends; without this wait the last "encode end" could
        // still be absent from events.log.
        QTRY_VERIFY_WITH_TIMEOUT(!m_chain->isEncoding(), HandOverTimeoutMs);
        QCOMPARE(events(), QByteArray("demux start\ndemux end\nencode start\nencode end\n"
                                      "demux start\ndemux end\nencode start\nencode end\n"));
        QVERIFY(!m_chain->isWaiting());
        QCOMPARE(m_chain->queuedChains(), 0);
        QTest::qWait(1500);
        QCOMPARE(openings().size(), 2);
    }

    // Windows programs get every path in the form Wine gives it, through the prefix's drives.
    void windowsToolsReadWindowsPaths()
    {
        QVERIFY(QDir(m_root).mkpath("prefix/dosdevices"));
        // Drive z: is the file system root, so any absolute path has a Windows form: /tmp/x
        // becomes Z:\tmp\x.
        QVERIFY(QFile::link("/", m_root + "/prefix/dosdevices/z:"));
        const QString demuxer = m_root + "/PVAS.EXE";
        // Does nothing and ends at once, without writing any output; this test looks at the paths
        // passed on, not at the demultiplexed files.
        QVERIFY(writeFile(demuxer, "#!/bin/sh\n", runnable));
        WriteIniValue(settingsCopy(), QStringLiteral("Executables"),
                      QStringLiteral("PVA Executable"), demuxer);
        // canonicalPath() resolves links and drops a trailing slash, so callers add the backslash
        // before a file name themselves. It returns an empty string for a path that does not
        // exist, so use it for existing folders only.
        const auto windows = [](const QString& path) {
            return "Z:" + QString(QDir(path).canonicalPath()).replace('/', '\\');
        };
        const QString root = windows(m_root);

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);
        QTRY_COMPARE_WITH_TIMEOUT(openings().size(), 1, HandOverTimeoutMs);

        // The demultiplexer runs before DVD2SVCD, so the first line of the log is its call. The
        // program keeps its Unix path and only its argument is converted.
        QCOMPARE(fileBytes(m_root + "/wine.log").split('\n').first(),
                 QFile::encodeName(demuxer + " " + windows(d2sFolder()) + "\\" + JobFileName));
        QVERIFY(openings().first().job.endsWith(
            QFile::encodeName("demux \"" + root + "\\rec\\Film[01].m2p\" \"" + root +
                              "\\encode\\Video.vob\" \"" + root + "\\encode\\Audio.mpa\"")));
        // The shell runs this line, so wine and the program stay Unix paths; the project file
        // behind -d2s: is opened by the Windows program and gets the Windows form.
        QVERIFY(openings().first().batch.endsWith(QFile::encodeName(
            "\"" + m_root + "/bin/wine\" \"" + dvd2svcdExe() + "\" -d2s:\"" + windows(d2sFolder()) +
            "\\dvd2svcd project file.d2s\" -run -exit\r\n")));
        QCOMPARE(ReadIniValue(projectFile(), QStringLiteral("VOBFiles"),
                              QStringLiteral("VobName_0"), ""),
                 root + "\\encode\\Video.vob");
        QCOMPARE(ReadIniValue(projectFile(), QStringLiteral("Filenames"),
                              QStringLiteral("DVD2SVCD INI File"), ""),
                 windows(d2sFolder()) + "\\" + SettingsFileName);
        QCOMPARE(ReadIniValue(settingsCopy(), QStringLiteral("Folders"),
                              QStringLiteral("PVA Folder"), ""),
                 root + "\\encode\\");
    }

    // Without "TargetFolder" the tools write into DVD2SVCD's default "C:\", the prefix's drive_c.
    void defaultTargetIsDriveC()
    {
        QVERIFY(QDir(m_root).mkpath("prefix/dosdevices"));
        QVERIFY(QDir(m_root).mkpath("prefix/drive_c"));
        // A relative link is resolved from the folder it lies in, so ../drive_c leads from
        // dosdevices to prefix/drive_c.
        QVERIFY(QFile::link("../drive_c", m_root + "/prefix/dosdevices/c:"));
        QVERIFY(QFile::link("/", m_root + "/prefix/dosdevices/z:"));
        // Takes out the target folder that init() entered, so that the default applies.
        QVERIFY(writePrivateProfileString(QStringLiteral("Filenames"),
                                          QStringLiteral("TargetFolder"), std::nullopt,
                                          projectFile()));
        useWindowsDemuxer();

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);
        QTRY_COMPARE_WITH_TIMEOUT(openings().size(), 1, HandOverTimeoutMs);

        QVERIFY2(openings().first().job.endsWith("\" \"C:\\Video.vob\" \"C:\\Audio.mpa\""),
                 openings().first().job.constData());
        // Finding the bytes here shows that the drive letter was followed through the link in
        // dosdevices and that the script really wrote to drive_c.
        QCOMPARE(fileBytes(m_root + "/prefix/drive_c/Video.vob"), QByteArray("part one"));
        QCOMPARE(fileBytes(m_root + "/prefix/drive_c/Audio.mpa"), QByteArray("part one"));
        QCOMPARE(ReadIniValue(projectFile(), QStringLiteral("VOBFiles"),
                              QStringLiteral("VobName_0"), ""),
                 QStringLiteral("C:\\Video.vob"));
        QCOMPARE(ReadIniValue(settingsCopy(), QStringLiteral("Folders"),
                              QStringLiteral("PVA Folder"), ""),
                 QStringLiteral("C:\\"));
    }

    void unwritableTargetStopsTheChain_data()
    {
        QTest::addColumn<QString>("target"); // below the root; "" leaves the key out
        QTest::addColumn<QString>("named");  // "<root>" stands for the root
        QTest::newRow("missing folder") << "gibt-es-nicht"
                                        << "<root>/gibt-es-nicht";
        QTest::newRow("a file") << "rec/Film[01].m2p"
                                << "<root>/rec/Film[01].m2p";
        QTest::newRow("C:\\ without a drive c:") << ""
                                                 << "C:\\";
    }

    // Tools started on a folder they cannot write into would fail unseen: the chain says so and
    // does not start.
    void unwritableTargetStopsTheChain()
    {
        QFETCH(QString, target);
        QFETCH(QString, named);
        // Bound as a reference, not copied, so that messages shown later appear in it.
        const QStringList& messages = *RecordingNotifier::install();
        // A working demultiplexer is configured on purpose: an absent demux.log then means that
        // the chain stopped before starting it.
        useDemuxer(0);
        QVERIFY(writePrivateProfileString(
            QStringLiteral("Filenames"), QStringLiteral("TargetFolder"),
            target.isEmpty() ? std::nullopt : std::optional<QString>(m_root + u'/' + target),
            projectFile()));

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);

        QCOMPARE(messages, QStringList{"Der Encoder-Zielordner " + named.replace("<root>", m_root) +
                                       " ist nicht beschreibbar: der Encoder startet nicht."});
        QVERIFY(!m_chain->isWaiting());
        QCOMPARE(m_chain->demuxerProcessId(), 0);
        QVERIFY(!QFile::exists(d2sFolder() + JobFileName));
        QTest::qWait(1500);
        QVERIFY(openings().isEmpty());
        QVERIFY(!QFile::exists(m_root + "/demux.log"));
    }

    void withoutWineAWindowsProgramIsNamed()
    {
        const QStringList& messages = *RecordingNotifier::install();
        // Hides the wine script as well as an installed Wine. Everything the test itself needs
        // after this line is done without PATH.
        qputenv("PATH", "/nonexistent");
        const QString demuxer = m_root + "/PVAS.EXE";
        QVERIFY(writeFile(demuxer, "#!/bin/sh\n", runnable));
        WriteIniValue(settingsCopy(), QStringLiteral("Executables"),
                      QStringLiteral("PVA Executable"), demuxer);

        m_chain->StartEncoderChain(m_root + "/rec/Film.m2p", 1, m_settings);
        // Two messages are due at different times: one when the demultiplexer cannot be started,
        // the other when the hand-over reaches DVD2SVCD. A failed first stage does not stop the
        // second.
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, HandOverTimeoutMs);
        QCOMPARE(messages, QStringList({"Wine ist nicht installiert: " + demuxer +
                                            " kann nicht gestartet werden.",
                                        "Wine ist nicht installiert: " + dvd2svcdExe() +
                                            " kann nicht gestartet werden."}));
        QCOMPARE(m_chain->demuxerProcessId(), -1);
        QVERIFY(openings().isEmpty());
    }

private:
    // d2sFolder() ends with a slash, so file names are appended directly; m_root has none, and its
    // users add one.
    QString projectFile() const { return d2sFolder() + ProjectFileName; }
    QString dvd2svcdExe() const { return m_root + "/DVD2SVCD 1.2/DVD2SVCD.exe"; }
    QString settingsCopy() const { return d2sFolder() + SettingsFileName; }

    // The runs of DVD2SVCD's stand-in so far, in order.
    QList<Opening> openings() const
    {
        QList<Opening> runs;
        const QDir folder(m_root + "/runs");
        // Counts up from 0 and stops at the first number without a folder. The script numbers its
        // runs without gaps, so the index in the list is the order of the runs.
        for (int run = 0; folder.exists(QString::number(run)); ++run) {
            const QString path = folder.filePath(QString::number(run));
            runs.append({fileBytes(path + "/batch"), fileBytes(path + "/job"),
                         QFile::exists(path + "/demuxed")});
        }
        return runs;
    }

    QByteArray events() const { return fileBytes(m_root + "/events.log"); }

    // A stand-in PVAStrumento: reads the demux line of its job file, takes its time, and writes
    // the two outputs.
    void useDemuxer(int seconds)
    {
        const QString demuxer = m_root + "/PVAStrumento";
        // tail starts at byte 120 of the job file, past the template text, and eval splits the
        // quoted rest into $1 demux, $2 input, $3 video and $4 audio. The offset goes with the
        // length of the job template, so a change there must be followed here and in
        // useWindowsDemuxer(). The outputs are written after the sleep, so their presence means
        // that the wait is over.
        const QByteArray script = "#!/bin/sh\n"
                                  "eval \"set -- $(tail -c +120 \"$1\")\"\n"
                                  "echo \"start $2\" >> \"" +
                                  QFile::encodeName(m_root) +
                                  "/demux.log\"\n"
                                  "echo \"demux start\" >> \"" +
                                  QFile::encodeName(m_root) +
                                  "/events.log\"\n"
                                  "sleep " +
                                  QByteArray::number(seconds) +
                                  "\n"
                                  "cp \"$2\" \"$3\" && cp \"$2\" \"$4\"\n"
                                  "echo \"end $2\" >> \"" +
                                  QFile::encodeName(m_root) +
                                  "/demux.log\"\n"
                                  "echo \"demux end\" >> \"" +
                                  QFile::encodeName(m_root) + "/events.log\"\n";
        QVERIFY(writeFile(demuxer, script, runnable));
        WriteIniValue(settingsCopy(), QStringLiteral("Executables"),
                      QStringLiteral("PVA Executable"), demuxer);
    }

    // A stand-in PVAStrumento that is a Windows program: it reads its job file and the paths in
    // it as Wine would, through the prefix's drives.
    void useWindowsDemuxer()
    {
        const QString demuxer = m_root + "/PVAS.EXE";
        // unix() turns a Windows path into one below the prefix: the first two characters become
        // the lower-case drive link and backslashes become slashes, so C:\Video.vob gives
        // $WINEPREFIX/dosdevices/c:/Video.vob. WINEPREFIX comes from the environment set in
        // init(). The job file's own path needs the conversion too, before tail can read it.
        const QByteArray script = "#!/bin/sh\n"
                                  "unix() { printf '%s/dosdevices/%s%s' \"$WINEPREFIX\" "
                                  "\"$(printf %s \"$1\" | cut -c1-2 | tr A-Z a-z)\" "
                                  "\"$(printf %s \"$1\" | cut -c3- | tr '\\\\' /)\"; }\n"
                                  "job=$(unix \"$1\")\n"
                                  "eval \"set -- $(tail -c +120 \"$job\")\"\n"
                                  "cp \"$(unix \"$2\")\" \"$(unix \"$3\")\" && cp \"$(unix "
                                  "\"$2\")\" \"$(unix \"$4\")\"\n";
        QVERIFY(writeFile(demuxer, script, runnable));
        WriteIniValue(settingsCopy(), QStringLiteral("Executables"),
                      QStringLiteral("PVA Executable"), demuxer);
    }

    // Owns the folder on disk; it stays after cleanup() until the next init() or the end of the
    // test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // PATH as it was before init() changed it, kept as bytes so that it goes back unaltered.
    QByteArray m_path;
    QString m_root;
    clsZedParameterBag m_settings;
    std::unique_ptr<EncoderChain> m_chain;
};

QTEST_GUILESS_MAIN(TestEncoderChain)
#include "TestEncoderChain.moc"
