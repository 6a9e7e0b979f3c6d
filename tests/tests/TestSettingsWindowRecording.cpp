#include "EndToEnd.h"
#include "ProgramInProcess.h"
#include "ZedButtonControl/ZedButton.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/settings/SettingsStore.h"
#include "app/ui/GuiNotifier.h"
#include "app/ui/frmTevoxMain.h"
#include "app/ui/settings/frmTevoxSetup.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QAction>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>
#include <QTreeView>

using namespace EndToEnd;

// The settings window as a user meets it: opened from the tray menu, a new command port and grab
// folder chosen, OK; the receiver's next recording arrives on the new port and lands in the new
// folder, without a restart.
class TestSettingsWindowRecording : public QObject
{
    Q_OBJECT

private slots:
    // Before anything reads it: the program-wide registry of the in-process windows.
    void initTestCase()
    {
        qputenv("TEVOX_REGISTRY", m_registry.filePath("registry.ini").toLocal8Bit());
    }

    void aNewPortAndFolderTakeEffectAtOnce()
    {
        Bench bench;
        QVERIFY2(bench.start(), qPrintable(bench.error));
        QVERIFY(writeRegistry(m_registry.filePath("registry.ini"), bench.receiver.receiverAddress(),
                              bench.commandPort, bench.grabFolder()));
        ProgramInProcess program(bench.work.path());
        frmTevoxMain& window = program.window;
        const auto* tray = window.findChild<ctlZedTrayIcon*>("ocxTrayIcon");
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(tray->ToolTip()), bench.connectedText(), 15000);

        auto* setupEntry = window.findChild<QAction*>("mnuTrayMenuSetup");
        setupEntry->trigger();
        QPointer<frmTevoxSetup> setup = window.findChild<frmTevoxSetup*>("frmTevoxSetup");
        QVERIFY(setup && setup->isVisible());
        // One window: showing it again brings the same one forward.
        setupEntry->trigger();
        QCOMPARE(window.findChildren<frmTevoxSetup*>().size(), 1);

        const quint16 newPort = freeCommandPort();
        const QString newFolder = bench.work.filePath("neu");
        QVERIFY(QDir().mkpath(newFolder));
        setup->findChild<QLineEdit*>("txtExtrasOptionenPort")->setText(QString::number(newPort));
        auto* folders = setup->findChild<QTreeView*>("Dir1");
        folders->setCurrentIndex(
            qobject_cast<QFileSystemModel*>(folders->model())->index(newFolder));
        emit setup->findChild<ZedButton*>("cmdOK")->Click();
        QTRY_VERIFY(!setup);

        // The old port is given up, the new one hears the receiver.
        QTcpSocket oldPort;
        oldPort.connectToHost(QHostAddress::LocalHost, bench.commandPort);
        QVERIFY(!oldPort.waitForConnected(5000));
        QVERIFY2(
            bench.receiver.command(QStringLiteral("record --recorder 127.0.0.1:%1").arg(newPort)),
            qPrintable(bench.receiver.errorString()));
        const auto recorded = [&] {
            const QFileInfoList parts = QDir(newFolder).entryInfoList({"*.m2p"}, QDir::Files);
            return !parts.isEmpty() && parts.first().size() > 200 * 1024;
        };
        QTRY_VERIFY_WITH_TIMEOUT(recorded(), 30000);
        QVERIFY(bench.receiver.command("stop"));
        QTRY_COMPARE_WITH_TIMEOUT(stateLine(tray->ToolTip()), bench.connectedText(), 15000);
        QCOMPARE(recordingFaults(newFolder), QString());
        QVERIFY(QDir(bench.grabFolder()).isEmpty());

        // Stored for the next start.
        clsZedParameterBag stored;
        LoadSettings(stored);
        QCOMPARE(stored.lItem("DBoxPort"), newPort);
        QCOMPARE(stored.sItem("TevoxGrabPath"), newFolder + '/');
        window.quitProgram();
    }

private:
    QTemporaryDir m_registry;
};

QTEST_MAIN(TestSettingsWindowRecording)
#include "TestSettingsWindowRecording.moc"
