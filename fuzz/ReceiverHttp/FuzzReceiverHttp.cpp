// The receiver's HTTP answers as they come over the wire: the input is everything the server
// sends (status line, headers or none, body) before it closes. The page the getter makes of it
// goes on to the answer readers, as an EPG text and as the clock.
#include "TevoxEngine/ReceiverDateTime.h"
#include "TevoxEngine/ReceiverText.h"
#include "components/ReceiverWeb/HttpGetter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers each connection with the current input, on a thread of its own: the getter blocks.
class AnswerServer
{
public:
    AnswerServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        m_port = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return m_port; }

    void setAnswer(const std::uint8_t* data, std::size_t size)
    {
        const std::lock_guard lock(m_mutex);
        m_answer.assign(reinterpret_cast<const char*>(data), size);
    }

private:
    void serve()
    {
        for (;;) {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            readRequest(connection);
            std::string answer;
            {
                const std::lock_guard lock(m_mutex);
                answer = m_answer;
            }
            // A client that has stopped reading (a body too large) makes this fail: no matter.
            for (std::size_t sent = 0; sent < answer.size();) {
                const ssize_t n =
                    send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += std::size_t(n);
            }
            shutdown(connection, SHUT_WR);
            close(connection);
        }
    }

    // Up to the blank line: closing with the request unread would reset the connection.
    static void readRequest(int connection)
    {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, std::size_t(n));
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static AnswerServer server;
    server.setAnswer(data, size);
    const QString url = QStringLiteral("http://127.0.0.1:%1/control/epg?eventid=309903955495366031")
                            .arg(server.port());
    QString page;
    try {
        page = HttpGetter::instance().GetPage(url, 2000);
    } catch (const ComError&) {
        // A broken answer or a status other than 200: the request failed.
        return 0;
    }
    if (!ReceiverText::epgTextOf(page))
        ReceiverText::isNoEpgAnswer(page);
    ReceiverDateTime::parse(page, page);
    return 0;
}
