/*
 * Sets up a complete recording server for tests against a simulated receiver. The constructor
 * writes the settings to a registry file in a temporary folder, loads them into the parameter bag,
 * creates the engine and starts listening; the destructor unloads the server. Tests follow the
 * outcome through the tray states that the fake view keeps.
 */
#pragma once

#include "FakeStatusView.h"
#include "app/core/RecordingServer.h"
#include "app/core/SettingsStore.h"
#include "tools/dboxsim/support/DboxSimProcess.h"

#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// Port 0 lets the system choose. The probe closes on return, which frees the port for the server;
// 0 comes back if listening failed.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

// Tevox with its registry and grab folder in a temporary folder, against a simulated receiver.
struct RecordingServerFixture
{
    explicit RecordingServerFixture(const DboxSimProcess& receiver)
        : port(freePort()), registry(grab.filePath("registry.ini")),
          settings(std::make_shared<clsZedParameterBag>()), server(settings, view, registry)
    {
        write("DBoxIPAdress", receiver.receiverAddress());
        write("DBoxPort", QString::number(port));
        write("TevoxGrabPath", grab.path() + "/");
        write("TevoxSyncTime", "0");
        write("TevoxWriteLog", "1");
        write("TevoxGrabEPG", "1");
        write("HarvexEngineStreamType", "1");
        write("HarvexEngineSplitFile", "0");
        // The values above must be written first, since this fills the bag from the registry.
        LoadSettings(*settings, registry);
        server.createEngine();
        server.startListening();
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

    // The order matters: registry takes its path from grab, and server takes settings, view and
    // registry. Destruction runs backwards, so the folder outlasts its users.
    quint16 port;
    QTemporaryDir grab;
    Registry registry;
    std::shared_ptr<clsZedParameterBag> settings;
    FakeStatusView view;
    RecordingServer server;
};

} // namespace
