#pragma once

#include "FakeStatusView.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/SettingsStore.h"
#include "tools/dboxsim/support/DboxSimProcess.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A port nobody listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

// Tevox with its registry and grab folder in a temporary folder, the settings read from the
// registry file as the program reads them, listening for the receiver's commands.
struct RecordingServerFixture
{
    explicit RecordingServerFixture(const DboxSimProcess& receiver)
        : RecordingServerFixture(receiver.receiverAddress())
    {
    }
    // A receiver whose HTTP port is closed (no simulator serves it) fails to connect at once;
    // recording goes on without a stream. Unless told not to wait, the first Connect's answers
    // have been taken in when the fixture is made.
    enum class Start
    {
        Connected,
        Connecting
    };
    explicit RecordingServerFixture(const QString& receiverAddress,
                                    quint16 commandPort = freePort(),
                                    const QString& streamType = "1", Start start = Start::Connected)
        : port(commandPort), registry(grab.filePath("registry.ini")),
          settings(std::make_shared<clsZedParameterBag>()), server(settings, view, registry)
    {
        write("DBoxIPAdress", receiverAddress);
        write("DBoxPort", QString::number(port));
        write("TevoxGrabPath", grab.path() + "/");
        write("TevoxSyncTime", "0");
        write("TevoxWriteLog", "1");
        write("TevoxGrabEPG", "1");
        write("HarvexEngineStreamType", streamType);
        write("HarvexEngineSplitFile", "0");
        LoadSettings(*settings, registry);
        server.createEngine();
        server.startListening();
        if (start == Start::Connected &&
            !QTest::qWaitFor([this] { return !server.engine()->isConnecting(); }, 30000))
            QTest::qFail("the first Connect did not end", __FILE__, __LINE__);
    }
    ~RecordingServerFixture() { server.unload(); }

    void write(const char* name, const QString& value)
    {
        registry.WriteRegistryValue(RegistryRoot::LocalMachine, "Software\\Tevox\\", name, value,
                                    true);
    }

    QString picture() const { return view.trayStates.last().first; }

    // The tray pictures shown so far, each change once.
    QStringList pictures() const
    {
        QStringList shown;
        for (const auto& [picture, toolTip] : view.trayStates)
            if (shown.isEmpty() || shown.last() != picture)
                shown << picture;
        return shown;
    }

    QString recorder() const { return QStringLiteral("127.0.0.1:%1").arg(port); }

    quint16 port;
    QTemporaryDir grab;
    Registry registry;
    std::shared_ptr<clsZedParameterBag> settings;
    FakeStatusView view;
    RecordingServer server;
};

} // namespace
