/*
 * Runs the recording server on the console: settings first, then engine and listener, then the
 * event loop until a termination request unloads the server and quits.
 */
#include "HeadlessMain.h"

#include "HeadlessStatusView.h"
#include "ProgramObjects.h"
#include "RecordingServer.h"
#include "SettingsStore.h"
#include "TerminationSignals.h"
#include "modDBox2.h"

#include <QCoreApplication>

int runHeadless()
{
    // Installed before the other steps, so that their messages are printed instead of needing a
    // window.
    UserNotifier::setInstance(std::make_unique<HeadlessNotifier>());
    goSettings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*goSettings);

    HeadlessStatusView view;
    RecordingServer server(goSettings, view);
    bWait(1, "s");
    server.display().ShowConnectionState(TevoxEngine10::Disconnected);
    // Has to come before startListening, which connects this engine to the receiver.
    server.createEngine();
    server.startListening();

    onTerminationRequest([&server] {
        server.unload();
        QCoreApplication::quit();
    });
    const int exitCode = QCoreApplication::exec();
    // The engine ends with the program-wide objects and says goodbye to the receiver.
    goEngine.reset();
    goSettings.reset();
    return exitCode;
}
