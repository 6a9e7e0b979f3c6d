#pragma once

#include "components/HarvexEngine/HarvexCapture.h"
#include "components/HarvexEngine/IHarvexProcessCallback.h"
#include "tools/dboxsim/stream/StreamServer.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Records what a capture reports, and whether it reports as promised: on the test's thread,
// one call at a time.
class RecordingCallback : public IHarvexProcessCallback
{
public:
    struct State
    {
        QString name;
        QString text;
        qint64 atMs = 0;
    };

    RecordingCallback();
    void OnMessage(const QString& sMessage) override;
    void OnStateChange(const QString& sName, const QString& sState) override;
    void OnDataFlow(bool flowing) override;
    void OnFinished(const CaptureResult& result) override;

    // Waits (running the event loop) until a message containing `fragment` arrived `times` times.
    bool waitForMessage(const QString& fragment, int timeoutMs = 10000, int times = 1);
    int count(const QString& fragment) const;
    // Sum of the numbers a pattern with one capture group finds in all messages.
    qint64 sum(const QString& pattern) const;

    QStringList messages;
    QList<State> states;
    QList<bool> flows;
    QList<CaptureResult> results;
    // How many messages had come when the result came.
    qsizetype messagesBeforeResult = -1;
    bool offThread = false;
    bool overlapping = false;

private:
    void enter();
    void leave() { --m_depth; }

    QElapsedTimer m_clock;
    int m_depth = 0;
};

// What ffprobe finds in a file after decoding all of it.
struct Probe
{
    QStringList codecs;
    QList<int> frames;
    double duration = 0;
    QString errors;
};
Probe probe(const QString& path);
// Decoding times (seconds) of the video packets that carry timestamps, in file order. (The
// muxer may leave a picture without one when its start does not fit a pack.)
QList<double> videoDecodeTimes(const QString& path);

// A stream server on `address` (127.0.0.x), started; null when it cannot start.
std::unique_ptr<StreamServer> startServer(const QString& address, StreamServerOptions options = {});

// A capture of a fresh stream server's programme into a temporary folder.
struct CaptureRun
{
    static constexpr int VideoPid = 0x65;

    explicit CaptureRun(const QString& address, const StreamServerOptions& options = {});
    // Starts a program-stream capture of "Film.m2p"; true once it is connected.
    bool recordProgramStream(int videoPid = VideoPid, const QString& audioPids = "102",
                             std::int16_t splitMb = 0);
    QString path(const QString& name) const { return dir.filePath(name); }
    QString firstPart() const { return path("Film[01].m2p"); }

    QString address;
    std::unique_ptr<StreamServer> server;
    QTemporaryDir dir;
    RecordingCallback callback;
    HarvexCapture capture;
    std::unique_ptr<IHarvexProcess> process;
};

// Runs the event loop for `msecs`.
void runFor(int msecs);
