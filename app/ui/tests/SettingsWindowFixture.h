#pragma once

#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/program/ProgramFolder.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/SettingsStore.h"
#include "app/core/tests/FakeStatusView.h"
#include "app/ui/settings/frmTevoxSetup.h"
#include "platform/Registry.h"
#include "platform/UserNotifier.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Remembers every message instead of showing it.
class MessageList : public UserNotifier
{
public:
    explicit MessageList(QStringList& messages) : m_messages(messages) {}
    void showMessage(const QString& text, const QString& title, Icon) override
    {
        m_messages << title + ": " + text;
    }

private:
    QStringList& m_messages;
};

// A private registry with stored settings, the recording server with its engine, and the settings
// window opened on them. The receiver address answers nowhere: a connection attempt is refused
// at once and announced as Disconnected. `connects` counts the attempts as they start.
struct SettingsWindowFixture
{
    SettingsWindowFixture()
    {
        UserNotifier::setInstance(std::make_unique<MessageList>(messages));
        // The encoder pages read and write the D2S folder here, not the build's.
        setProgramFolder(work.path());
        grabFolder = work.filePath("grab");
        store(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n"
                             "DBoxIPAdress=%1:1\r\nDBoxPort=4000\r\nTevoxGrabPath=%2/\r\n"
                             "TevoxSyncTime=0\r\nTevoxWriteLog=1\r\nTevoxGrabEPG=0\r\n"
                             "HarvexEngineSplitFile=650\r\nHarvexEngineStreamType=1\r\n"
                             "StartMPEG2Encoder=0\r\nFileExtM2P=m2p\r\nFileExtTXT=txt\r\n"
                             "FileExtM2V=m2v\r\nFileExtM2A=m2a\r\nFileExtLOG=log\r\n")
                  .arg(freeLoopbackAddress({1}), grabFolder)
                  .replace("DBoxPort=4000", QStringLiteral("DBoxPort=%1").arg(freePort())));
    }
    ~SettingsWindowFixture()
    {
        window.reset();
        server.reset();
        setProgramFolder(QString());
        UserNotifier::setInstance(nullptr);
    }

    // A port nobody listens on now; OK listens on the port it stores.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Adds lines to the registry file.
    void store(const QString& lines)
    {
        QFile file(registryFile());
        if (file.open(QIODevice::Append))
            file.write(lines.toUtf8());
    }

    QString registryFile() const { return work.filePath("registry.ini"); }

    // Unless told not to wait, the receiver's answers to the opening's Connect have been taken
    // in when it returns.
    enum class Answers
    {
        Taken,
        Pending
    };
    frmTevoxSetup& open(Answers answers = Answers::Taken)
    {
        LoadSettings(*settings, registry);
        server = std::make_unique<RecordingServer>(settings, view, registry);
        server->createEngine();
        QObject::connect(server->engine().get(), &clsTevoxEngine::ConnectingChanged,
                         [this](bool starting) { connects += starting ? 1 : 0; });
        window = std::make_unique<frmTevoxSetup>(settings, *server, nullptr, registry);
        window->show();
        if (answers == Answers::Taken)
            waitForAnswers();
        return *window;
    }

    void waitForAnswers() const
    {
        if (!QTest::qWaitFor([this] { return !server->engine()->isConnecting(); }, 30000))
            QTest::qFail("the Connect did not end", __FILE__, __LINE__);
    }

    template <class Control> Control* find(const char* name) const
    {
        return window->findChild<Control*>(name);
    }

    // Makes the node with this key the tree's current node, as a click does.
    void clickNode(const QString& key) const
    {
        auto* tree = find<QTreeWidget>("tvTreeView");
        for (QTreeWidgetItemIterator node(tree); *node; ++node)
            if ((*node)->data(0, Qt::UserRole).toString() == key)
                tree->setCurrentItem(*node);
    }

    // The page frames that are visible.
    QStringList visiblePages() const
    {
        QStringList shown;
        for (const char* page :
             {"frmDBoxSettings", "frmTevoxPaths", "frmTevoxFileExtensions", "frmHarvexEngine",
              "frmTevoxSettings", "frmMPEG2Encoder", "frmD2SPrograms", "frmD2SVideoSettings",
              "frmD2SAudioSettings", "frmD2SBitrate", "frmD2SSettings"})
            if (find<QWidget>(page)->isVisible())
                shown << page;
        return shown;
    }

    QTemporaryDir work;
    QString grabFolder;
    Registry registry{work.filePath("registry.ini")};
    std::shared_ptr<clsZedParameterBag> settings = std::make_shared<clsZedParameterBag>();
    FakeStatusView view;
    std::unique_ptr<RecordingServer> server;
    int connects = 0;
    std::unique_ptr<frmTevoxSetup> window;
    QStringList messages;
};
