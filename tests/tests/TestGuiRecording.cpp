#include "EndToEnd.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/settings/SettingsStore.h"
#include "app/ui/GuiNotifier.h"
#include "app/ui/frmTevoxMain.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace EndToEnd;

namespace {

// A private X server for one test; killing it is the display going away under the program.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        // Xvfb picks a free display number and writes it to the given descriptor.
        m_server.start("Xvfb",
                       {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        const QDeadlineTimer deadline(10000);
        while (!m_server.canReadLine() && !deadline.hasExpired() &&
               m_server.state() != QProcess::NotRunning)
            m_server.waitForReadyRead(100);
        if (m_server.canReadLine())
            m_name = ':' + QString::fromLatin1(m_server.readLine()).trimmed();
    }
    ~VirtualDisplay() { lose(); }

    // ":7"; empty when Xvfb did not start.
    QString name() const { return m_name; }

    void lose()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
    QString m_name;
};

// A receiver, a grab folder and Tevox with its tray and windows on a private X server.
struct GuiRecording : Bench
{
    bool start()
    {
        if (display.name().isEmpty())
            return fail("Xvfb did not start");
        if (!Bench::start())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("DISPLAY", display.name());
        environment.insert("XDG_RUNTIME_DIR", work.path());
        environment.insert("LSAN_OPTIONS",
                           "suppressions=" + qEnvironmentVariable("TEVOX_LSAN_SUPPRESSIONS"));
        tevox = std::make_unique<TevoxProcess>(registryFile(), QStringList{}, environment);
        return true;
    }

    // Sends record until Tevox listens, then waits until its recording has data.
    bool recordSomeSeconds()
    {
        QDeadlineTimer deadline(30000);
        while (!receiver.command("record")) {
            if (deadline.hasExpired() || !tevox->running())
                return fail("record not taken: " + receiver.errorString());
            QTest::qWait(500);
        }
        while (recordingBytes() < 200 * 1024) {
            if (deadline.hasExpired() || !tevox->running())
                return fail("no data recorded");
            QTest::qWait(200);
        }
        return true;
    }

    qint64 recordingBytes() const
    {
        const QFileInfoList files = QDir(grabFolder()).entryInfoList({"*.m2p"}, QDir::Files);
        return files.isEmpty() ? 0 : files.first().size();
    }

    bool fail(const QString& why)
    {
        error = tevox ? why + '\n' + tevox->takeOutput() : why;
        return false;
    }

    VirtualDisplay display;
    std::unique_ptr<TevoxProcess> tevox;
};

// Reads every message box that opens and presses its OK a little later, as a user would.
class MessageReader : public QObject
{
public:
    MessageReader()
    {
        connect(&m_look, &QTimer::timeout, this, &MessageReader::pressOk);
        m_look.start(300);
    }

    QStringList texts;

private:
    void pressOk()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer m_look;
};

// A message box as QMessageBox::exec shows it: its own event loop runs until OK is pressed.
class BlockingNotifier : public UserNotifier
{
public:
    void showMessage(const QString& text, const QString& title, Icon) override
    {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        box.exec();
    }
};

// A receiver that connects first and sends its command a moment later, then keeps the connection
// a little longer: the command arrives as new data on an accepted connection.
void sendHesitantly(QObject* owner, const QString& from, quint16 port, const QByteArray& command)
{
    auto* socket = new QTcpSocket(owner);
    socket->bind(QHostAddress(from), 0);
    socket->connectToHost(QHostAddress::LocalHost, port);
    QTimer::singleShot(400, socket, [socket, command] {
        socket->write(command);
        QTimer::singleShot(600, socket, [socket] { socket->disconnectFromHost(); });
    });
}

QByteArray receiverCommand(const char* name)
{
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
               "\t<record command=\"") +
           name +
           "\">\n\t\t<channelname>Das Erste</channelname>\n\t\t<epgtitle>Tagesschau</epgtitle>\n"
           "\t\t<id>44d00016dca</id>\n\t\t<epgid>309903955495366031</epgid>\n"
           "\t\t<mode>1</mode>\n\t\t<videopid>101</videopid>\n"
           "\t\t<audiopids selected=\"102\">\n\t\t\t<audio pid=\"102\" name=\"Deutsch\"/>\n"
           "\t\t</audiopids>\n\t\t<vtxtpid>104</vtxtpid>\n\t</record>\n</neutrino>\n";
}

} // namespace

class TestGuiRecording : public QObject
{
    Q_OBJECT

private slots:
    // Before anything reads it: the program-wide registry of the in-process window.
    void initTestCase()
    {
        qputenv("TEVOX_REGISTRY", m_registry.filePath("registry.ini").toLocal8Bit());
    }

    // The grab folder vanishes during a recording: the stop command's handler reports the log it
    // cannot write while its connection is still open. A box that ran its own event loop there
    // let the handler run again under itself and end the program.
    void messagesDuringACommandLeaveTheProgramRunning_data()
    {
        QTest::addColumn<bool>("hesitant");
        QTest::addColumn<bool>("blockingBox");
        QTest::newRow("sent at once") << false << false;
        QTest::newRow("sent after the accept") << true << false;
        // The listener itself must survive a handler run under a nested event loop too.
        QTest::newRow("sent at once, blocking box") << false << true;
        QTest::newRow("sent after the accept, blocking box") << true << true;
    }
    void messagesDuringACommandLeaveTheProgramRunning()
    {
        QFETCH(bool, hesitant);
        QFETCH(bool, blockingBox);
        QObject senders;
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        DboxSimProcess& receiver = bench.receiver;
        const QString address = receiver.receiverAddress().section(':', 0, 0);
        const quint16 commandPort = bench.commandPort;
        // The program-wide registry is this process's one file: each row writes its settings there.
        QVERIFY(writeRegistry(m_registry.filePath("registry.ini"), receiver.receiverAddress(),
                              commandPort, bench.grabFolder()));
        auto settings = std::make_shared<clsZedParameterBag>();
        LoadSettings(*settings);
        const QString grab = bench.grabFolder();
        const QString grabGone = grab + "-weg";
        if (blockingBox)
            UserNotifier::setInstance(std::make_unique<BlockingNotifier>());
        else
            UserNotifier::setInstance(std::make_unique<GuiNotifier>());
        const auto releaseNotifier = qScopeGuard([] { UserNotifier::setInstance(nullptr); });
        MessageReader user;

        {
            ProgramObjects objects(settings);
            frmTevoxMain window(objects);
            window.InitMainWindow();
            window.closeSplash();
            const auto* tray = window.findChild<ctlZedTrayIcon*>("ocxTrayIcon");
            const QString connected = bench.connectedText();
            QTRY_COMPARE_WITH_TIMEOUT(stateLine(tray->ToolTip()), connected, 15000);
            const auto* messages = window.findChild<QPlainTextEdit*>("txtMessages");
            // Twice: the listener still hears commands after the first.
            for (int round = 0; round < 2; ++round) {
                user.texts.clear();
                if (hesitant)
                    sendHesitantly(&senders, address, commandPort, receiverCommand("record"));
                else
                    QVERIFY(receiver.command("record"));
                QTRY_VERIFY_WITH_TIMEOUT(
                    stateLine(tray->ToolTip()).startsWith("Tevox - Tagesschau von "), 15000);
                QTRY_VERIFY_WITH_TIMEOUT(messages->toPlainText().contains("[01].m2p"), 15000);
                QVERIFY(QDir().rename(grab, grabGone));
                if (hesitant)
                    sendHesitantly(&senders, address, commandPort, receiverCommand("stop"));
                else
                    QVERIFY(receiver.command("stop"));
                QTRY_VERIFY_WITH_TIMEOUT(!user.texts.isEmpty(), 15000);
                QTRY_COMPARE_WITH_TIMEOUT(stateLine(tray->ToolTip()), connected, 15000);
                QVERIFY2(!user.texts.filter("Fehler beim Schreiben der Log-Datei!").isEmpty(),
                         qPrintable(user.texts.join('|')));
                // The summary stays readable until the next recording.
                QTRY_VERIFY_WITH_TIMEOUT(messages->toPlainText().contains("Aufnahme beendet"),
                                         15000);
                QVERIFY(QDir().rename(grabGone, grab));
            }
            window.quitProgram();
        }
    }

    // Logout sends SIGTERM, the session's end SIGHUP; a dying X server takes the display: each
    // ends the recording as "&Beenden" does.
    void endingTheSessionFinishesTheRecording_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("SIGTERM") << "SIGTERM";
        QTest::newRow("SIGHUP") << "SIGHUP";
        QTest::newRow("display lost") << "display";
    }
    void endingTheSessionFinishesTheRecording()
    {
        QFETCH(QString, ending);
        GuiRecording run;
        QVERIFY2(run.start(), qPrintable(run.error));
        QVERIFY2(run.recordSomeSeconds(), qPrintable(run.error));
        run.receiver.takeRequests();

        if (ending == "display")
            run.display.lose();
        else
            QVERIFY(::kill(run.tevox->pid(), ending == "SIGTERM" ? SIGTERM : SIGHUP) == 0);
        QCOMPARE(run.tevox->waitForExit(), 0);

        QCOMPARE(recordingFaults(run.grabFolder()), QString());
        QVERIFY2(
            run.receiver.takeRequests().contains("/control/message?popup=Streamingserver beendet!"),
            qPrintable(run.tevox->output()));
    }

private:
    QTemporaryDir m_registry;
};

QTEST_MAIN(TestGuiRecording)
#include "TestGuiRecording.moc"
