/*
 * Ties the two feeds to the web server and starts it, passing on a failed start as a warning.
 */
#include "WebPage.h"

#include "app/core/recording/RecordingServer.h"

WebPage::WebPage(RecordingServer& server)
    : m_status(server), m_messages(server.display()), m_web(m_status, m_messages)
{
    const QString problem = m_web.start(WebSettings::from(*server.settings()));
    if (!problem.isEmpty())
        server.display().showMessageLine(problem, MessageLevel::Warning);
}
