#include "HeadlessMain.h"

#include "ProgramObjects.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/service/ServiceManager.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/settings/SettingsStore.h"
#include "app/core/status/HeadlessStatusView.h"
#include "modDBox2.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

namespace {

// systemd learns when Tevox is ready, how it stands, and when it ends.
void reportToServiceManager(RecordingServer& server)
{
    QObject::connect(&server.listener(), &CommandListener::listening, &ServiceManager::notifyReady);
    QObject::connect(&server.display(), &StatusDisplay::statusChanged,
                     &ServiceManager::notifyStatus);
}

} // namespace

int runHeadless()
{
    UserNotifier::setInstance(std::make_unique<HeadlessNotifier>());
    auto settings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*settings);
    seedExistingPageTree();

    HeadlessStatusView view;
    ProgramObjects objects(settings);
    RecordingServer& server = objects.startServer(view);
    reportToServiceManager(server);
    // From the start: a signal during start-up takes the same way out.
    bool quitting = false;
    onTerminationRequest([&server, &quitting] {
        quitting = true;
        ServiceManager::notifyStopping();
        server.unload();
        QCoreApplication::quit();
    });
    // A service manager's SIGHUP asks for a reload; from a terminal it means the terminal is
    // gone, and Tevox ends as above.
    if (ServiceManager::startedTevox())
        onReloadRequest([&server] {
            ServiceManager::notifyReloading();
            server.reloadSettings();
            ServiceManager::notifyReady();
        });
    bWait(1, "s");
    // No state before the engine's own: a "not reachable" line just before "verbunden" would
    // say something that was never so.
    if (!quitting) {
        server.createEngine();
        server.startListening();
    }
    return quitting ? 0 : QCoreApplication::exec();
}
