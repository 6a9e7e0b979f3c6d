#pragma once

#include "MessageFeed.h"
#include "StatusFeed.h"
#include "WebServer.h"

class RecordingServer;

// The web page of a running Tevox, for the tray program and the headless one alike: its server
// and the feeds it shows, made only when the settings switch it on. What keeps it from serving
// goes to the messages box.
class WebPage
{
public:
    explicit WebPage(RecordingServer& server);

    WebServer& server() { return m_web; }

private:
    StatusFeed m_status;
    MessageFeed m_messages;
    WebServer m_web;
};
