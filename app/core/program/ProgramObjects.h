#pragma once

#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/recording/RecordingServer.h"

#include <memory>

class StatusView;
class WebPage;

// Owns the program-wide objects from start-up until the program ends: the settings bag, the
// recording server with the engine it runs, and the web page when the settings switch it on. One
// exists at a time; the GUI and the headless mode create it, the main window and the headless view
// get references.
class ProgramObjects
{
public:
    explicit ProgramObjects(std::shared_ptr<clsZedParameterBag> settings);
    // Ends the server first: the engine says goodbye to the receiver.
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // The server shows what it reports through `view`, which must outlive it or stop it first.
    // The web page starts with it.
    RecordingServer& startServer(StatusView& view);
    void stopServer();

    const std::shared_ptr<clsZedParameterBag>& settings() const { return m_settings; }
    RecordingServer* server() const { return m_server.get(); }
    WebPage* webPage() const { return m_webPage.get(); }

    static ProgramObjects* current();

private:
    std::shared_ptr<clsZedParameterBag> m_settings;
    std::unique_ptr<RecordingServer> m_server;
    // Shows the server: it goes first.
    std::unique_ptr<WebPage> m_webPage;
};

// The program-wide settings bag and engine, as the program's objects hold them; empty while
// there are none.
std::shared_ptr<clsZedParameterBag> goSettings();
std::shared_ptr<clsTevoxEngine> goEngine();
