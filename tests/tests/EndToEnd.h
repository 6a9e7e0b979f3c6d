#pragma once

#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>

// The tray tooltip's first line, the state; the free space follows on the second.
inline QString stateLine(const QString& toolTip)
{
    return toolTip.section(u'\n', 0, 0);
}

// What the end-to-end tests share: their own loopback address, a free command port, a private
// registry file, the program as a child process and the check of a recording with ffprobe.
namespace EndToEnd {

// Tevox listens on every address: a port free on all of them. Below the system's ephemeral
// range, where a client socket cannot take it meanwhile.
inline quint16 freeCommandPort()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}

// The settings a recording needs, in the registry file's INI form.
inline bool writeRegistry(const QString& path, const QString& receiver, quint16 commandPort,
                          const QString& grabFolder)
{
    QFile registry(path);
    if (!registry.open(QIODevice::WriteOnly))
        return false;
    registry.write(QStringLiteral("[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n"
                                  "DBoxIPAdress=%1\r\nDBoxPort=%2\r\nTevoxGrabPath=%3/\r\n"
                                  "TevoxSyncTime=0\r\nTevoxWriteLog=1\r\nTevoxGrabEPG=1\r\n"
                                  "HarvexEngineSplitFile=0\r\nHarvexEngineStreamType=1\r\n")
                       .arg(receiver)
                       .arg(commandPort)
                       .arg(grabFolder)
                       .toUtf8());
    return true;
}

// ffprobe's complaints about a recording (empty when it reads cleanly), and its codecs.
inline QString ffprobeErrors(const QString& path, QString* codecs)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of",
                              "default=nw=1:nk=1", path});
    ffprobe.waitForFinished(30000);
    *codecs = QString::fromUtf8(ffprobe.readAllStandardOutput()).simplified();
    return QString::fromUtf8(ffprobe.readAllStandardError());
}

// What is wrong with the one recording in the grab folder: not exactly one program stream, one
// that ffprobe does not read cleanly as MPEG-2 video with MPEG audio, or no log beside it.
// Empty when it is a good recording.
inline QString recordingFaults(const QString& grabFolder)
{
    const QDir grab(grabFolder);
    const QStringList recordings = grab.entryList({"*.m2p"}, QDir::Files);
    if (recordings.size() != 1)
        return QStringLiteral("%1 program streams").arg(recordings.size());
    QString codecs;
    const QString complaints = ffprobeErrors(grab.filePath(recordings.first()), &codecs);
    if (!complaints.isEmpty() || codecs != "mpeg2video mp2")
        return "ffprobe: " + codecs + ' ' + complaints;
    const QFileInfoList logs = grab.entryInfoList({"*.log"}, QDir::Files);
    if (logs.size() != 1 || logs.first().size() == 0)
        return QStringLiteral("%1 logs, or an empty one").arg(logs.size());
    return {};
}

// This environment without what systemd sets for a service: the program prints for a terminal
// even when the tests run under a service manager.
inline QProcessEnvironment
terminalEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    for (const char* name : {"JOURNAL_STREAM", "NOTIFY_SOCKET", "INVOCATION_ID"})
        environment.remove(name);
    return environment;
}

// The program as a child process with a private registry; collects what it prints.
class TevoxProcess
{
public:
    // fileSizeLimitKiB > 0 starts it under "ulimit -f" with that limit.
    TevoxProcess(const QString& registryFile, const QStringList& arguments,
                 const QProcessEnvironment& environment = terminalEnvironment(),
                 int fileSizeLimitKiB = 0)
    {
        QProcessEnvironment tevoxEnvironment = environment;
        tevoxEnvironment.insert("TEVOX_REGISTRY", registryFile);
        m_process.setProcessEnvironment(tevoxEnvironment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // TEVOX_PROGRAM: the name an installation gives it.
        const QString program = qEnvironmentVariable("TEVOX_BIN_DIR") + u'/' +
                                qEnvironmentVariable("TEVOX_PROGRAM", "Tevox");
        if (fileSizeLimitKiB <= 0) {
            m_process.start(program, arguments);
            return;
        }
        // The shell counts in blocks of 512 bytes.
        m_process.start(
            "/bin/sh",
            QStringList{
                "-c",
                QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(fileSizeLimitKiB * 2),
                program} +
                arguments);
    }
    ~TevoxProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    TevoxProcess(const TevoxProcess&) = delete;
    TevoxProcess& operator=(const TevoxProcess&) = delete;

    // Waits until `count` printed lines equal `line`.
    bool waitForLine(const QString& line, int count = 1, int msecs = 15000)
    {
        return waitFor([&] { return lines().count(line) >= count; }, msecs);
    }

    // Waits until a printed line contains `part`.
    bool waitForLineWith(const QString& part, int msecs = 15000)
    {
        return waitFor([&] { return !lines().filter(part).isEmpty(); }, msecs);
    }

    bool waitFor(const std::function<bool()>& printed, int msecs)
    {
        QDeadlineTimer deadline(msecs);
        while (!printed()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return true;
    }

    // The lines printed, without the time stamp a terminal line begins with.
    QStringList lines() const
    {
        static const QRegularExpression stamp(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d) ");
        QStringList printed = QString::fromUtf8(m_output).split('\n');
        for (QString& line : printed)
            line.remove(stamp);
        return printed;
    }
    QString output() const { return QString::fromUtf8(m_output); }
    // Everything printed so far, without waiting.
    QString takeOutput()
    {
        m_output += m_process.readAll();
        return output();
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }

    // Waits for the end; the exit code, or -1 after a crash or when it did not end in time.
    int waitForExit(int msecs = 15000)
    {
        if (!m_process.waitForFinished(msecs) && m_process.state() != QProcess::NotRunning)
            return -1;
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    int terminate()
    {
        m_process.terminate();
        return waitForExit();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A simulated receiver streaming on its own loopback address, a grab folder and a registry file
// that points Tevox at both.
struct Bench
{
    static constexpr quint16 HttpPort = 8080;

    Bench() : receiver(freeLoopbackAddress({HttpPort}), HttpPort) {}

    // False, with the reason in `error`, when the receiver did not start.
    bool start()
    {
        QDir().mkpath(grabFolder());
        if (!writeRegistry(registryFile(), receiver.receiverAddress(), commandPort, grabFolder())) {
            error = "no registry file";
            return false;
        }
        if (!receiver.start({"--stream", "--httpdversion", "2", "--recorder",
                             QStringLiteral("127.0.0.1:%1").arg(commandPort)})) {
            error = receiver.errorString();
            return false;
        }
        return true;
    }

    QString grabFolder() const { return work.filePath("grab"); }
    QString registryFile() const { return work.filePath("registry.ini"); }
    // The tray's tooltip, or the headless line, once Tevox has reached the receiver.
    QString connectedText() const { return "Tevox - verbunden mit " + receiver.receiverAddress(); }

    QTemporaryDir work;
    const quint16 commandPort = freeCommandPort();
    DboxSimProcess receiver;
    QString error;
};

} // namespace EndToEnd
