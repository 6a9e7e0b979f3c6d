#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

// Runs the receiver simulator as a child process for a test: starts it on the test's own
// 127.0.0.x address, waits until it serves, collects the requests it prints and sends its
// commands through its stdin. The process ends with this object.
class DboxSimProcess
{
public:
    DboxSimProcess(const QString& address, quint16 httpPort)
        : m_address(address), m_httpPort(httpPort)
    {
    }

    ~DboxSimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    DboxSimProcess(const DboxSimProcess&) = delete;
    DboxSimProcess& operator=(const DboxSimProcess&) = delete;

    // The simulator program: $TEVOX_BIN_DIR/dboxsim.
    static QString program() { return qEnvironmentVariable("TEVOX_BIN_DIR") + "/dboxsim"; }

    // The address as the setting DBoxIPAdress holds it: "127.0.0.20:8080".
    QString receiverAddress() const
    {
        return QStringLiteral("%1:%2").arg(m_address).arg(m_httpPort);
    }

    // Starts the simulator with `options` besides its address and port (see `dboxsim --help`) and
    // waits until its HTTP port listens, or refuses as told. False, with errorString(), if not.
    bool start(const QStringList& options = {})
    {
        m_process.start(program(), QStringList{"--address", m_address, "--http-port",
                                               QString::number(m_httpPort)} +
                                       options);
        QString line = nextEvent(10000);
        // With --stream the stream server reports next; its line is no command's answer.
        if ((line.startsWith("listening ") || line.startsWith("refusing ")) &&
            options.contains("--stream"))
            line = nextEvent(20000).startsWith("streaming ") ? line : QString();
        if (line.startsWith("listening ") || line.startsWith("refusing "))
            return true;
        m_error = QStringLiteral("dboxsim did not start: %1 %2")
                      .arg(line, QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }

    QString errorString() const { return m_error; }

    // The request targets received since the last call, percent-decoded as the receiver decodes
    // them ("/control/message?popup=Streamingserver bereit!"). The simulator prints a request
    // before it answers, so a request whose answer has arrived is among them.
    QStringList takeRequests()
    {
        readOutput(QDeadlineTimer(20));
        return std::exchange(m_requests, {});
    }

    // Sends a console command ("record", "stop", "record --title X", see `dboxsim --help`).
    // True when the simulator reports it sent; else errorString() holds its report.
    bool command(const QString& line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
        const QString report = nextEvent(15000);
        if (report.startsWith("sent "))
            return true;
        m_error = report.isEmpty() ? QStringLiteral("no answer from dboxsim") : report;
        return false;
    }

    // Switches the HTTP control interface off (connections are refused) or on again, as the
    // receiver's power switch does. True when the simulator reports it done.
    bool switchHttp(bool on) { return act(on ? QStringLiteral("on") : QStringLiteral("off")); }

    // Runs a console line that answers "done <line>" (a stream fault, "pmt-change", a line of
    // today's receiver such as "standby on" or "zap <channel id>"). True when
    // the simulator reports it done; else errorString() holds its report.
    bool act(const QString& line)
    {
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(5000);
        const QString report = nextEvent(15000);
        if (report == "done " + line)
            return true;
        m_error = report.isEmpty() ? QStringLiteral("no answer from dboxsim") : report;
        return false;
    }

private:
    // The next line that is no request report; empty when none comes in time.
    QString nextEvent(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_events.isEmpty() && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            readOutput(deadline);
        }
        return m_events.isEmpty() ? QString() : m_events.takeFirst();
    }

    // Reads what the simulator printed, waiting until `deadline` for the first bytes.
    void readOutput(QDeadlineTimer deadline)
    {
        if (!m_process.canReadLine())
            m_process.waitForReadyRead(int(deadline.remainingTime()));
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line.startsWith("request ")) {
                // "request GET <target> HTTP/1.1": the target lies between the first and last
                // blank.
                const QString requestLine = line.mid(8);
                const qsizetype first = requestLine.indexOf(u' ');
                const qsizetype last = requestLine.lastIndexOf(u' ');
                const QString target = requestLine.mid(first + 1, last - first - 1);
                m_requests.append(QUrl::fromPercentEncoding(target.toLatin1()));
            } else {
                m_events.append(line);
            }
        }
    }

    QString m_address;
    quint16 m_httpPort;
    QProcess m_process;
    QStringList m_requests;
    QStringList m_events;
    QString m_error;
};
