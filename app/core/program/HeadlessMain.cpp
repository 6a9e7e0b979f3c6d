#include "HeadlessMain.h"

#include "app/core/status/HeadlessStatusView.h"
#include "app/core/settings/PageTreeSeed.h"
#include "ProgramObjects.h"
#include "app/core/recording/RecordingServer.h"
#include "app/core/settings/SettingsStore.h"
#include "modDBox2.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

int runHeadless()
{
    UserNotifier::setInstance(std::make_unique<HeadlessNotifier>());
    auto settings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*settings);
    seedPageTree();

    HeadlessStatusView view;
    ProgramObjects objects(settings);
    RecordingServer& server = objects.startServer(view);
    // From the start: a signal during start-up takes the same way out.
    bool quitting = false;
    onTerminationRequest([&server, &quitting] {
        quitting = true;
        server.unload();
        QCoreApplication::quit();
    });
    bWait(1, "s");
    if (!quitting) {
        server.display().ShowConnectionState(TevoxEngine10::Disconnected);
        server.createEngine();
        server.startListening();
    }
    return quitting ? 0 : QCoreApplication::exec();
}
