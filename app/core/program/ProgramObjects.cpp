/*
 * Creates and ends the recording server and its web page, and lets free functions reach them
 * through one file-wide pointer. That pointer is set by the constructor and cleared by the
 * destructor.
 */
#include "ProgramObjects.h"

#include "app/web/WebPage.h"

namespace {

ProgramObjects* theObjects = nullptr;

} // namespace

ProgramObjects::ProgramObjects(std::shared_ptr<clsZedParameterBag> settings)
    : m_settings(std::move(settings))
{
    Q_ASSERT(!theObjects);
    theObjects = this;
}

ProgramObjects::~ProgramObjects()
{
    // Stopped before the pointer is cleared, so goSettings() still answers while the server shuts
    // down.
    stopServer();
    theObjects = nullptr;
}

RecordingServer& ProgramObjects::startServer(StatusView& view)
{
    m_server = std::make_unique<RecordingServer>(m_settings, view);
    if (WebSettings::from(*m_settings).enabled)
        m_webPage = std::make_unique<WebPage>(*m_server);
    return *m_server;
}

void ProgramObjects::stopServer()
{
    m_webPage.reset();
    m_server.reset();
}

ProgramObjects* ProgramObjects::current()
{
    return theObjects;
}

std::shared_ptr<clsZedParameterBag> goSettings()
{
    return theObjects ? theObjects->settings() : nullptr;
}

std::shared_ptr<clsTevoxEngine> goEngine()
{
    // Both can be missing: the objects before start-up, the server before startServer() or after
    // stopServer().
    const RecordingServer* server = theObjects ? theObjects->server() : nullptr;
    return server ? server->engine() : nullptr;
}
