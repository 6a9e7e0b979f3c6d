#include "RecordingServer.h"

#include "ComError.h"
#include "EncoderChain.h"
#include "ProgramObjects.h"

RecordingServer::RecordingServer(std::shared_ptr<clsZedParameterBag> settings, StatusView& view,
                                 QObject* parent)
    : QObject(parent), m_display(settings, view), m_listener(settings, m_display)
{
    m_listener.setAfterStopStep([settings](clsTevoxEngine& engine) {
        if (settings->nItem("StartMPEG2Encoder") == 1)
            basTevoxD2s::StartEncoderChain(engine.FileSystemInfo()->sItem("1"), 1, *settings);
    });
}

void RecordingServer::createEngine()
{
    goEngine = m_listener.createEngine();
}

void RecordingServer::startListening()
{
    m_listener.startListeningAndConnect();
}

void RecordingServer::unload()
{
    // A running recording ends as after a stop command: files finished, its log written, and
    // its last reports shown (the headless mode prints them).
    if (goEngine && m_display.recording()) {
        m_display.RefreshMessages();
        try {
            goEngine->GrabStop();
        } catch (const ComError& error) {
            m_display.showMessageLine(error.description());
        }
        m_display.RefreshMessages();
    }
    m_listener.unload();
}
