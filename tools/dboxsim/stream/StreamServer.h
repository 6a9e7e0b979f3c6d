#pragma once

#include "StreamServerOptions.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class QThread;
class StreamGate;
class StreamServerCore;

// The receiver's TS stream server: a client sends "GET /<pid>,<pid>,..." (hexadecimal PIDs, as to
// a dBox2) and receives the 188-byte packets of those PIDs, without PAT/PMT unless it asks for
// them; or "GET /id=<channel id>" (as to today's receivers) and receives the whole programme with
// its PAT and PMT. As today's receiver, it streams one of several `channels` (each synthesized as
// its options say, on the address, port and pacing of `options`), as the `gate` chooses for the
// request. Runs on a thread of its own; faults can be injected from any thread.
class StreamServer
{
public:
    explicit StreamServer(StreamServerOptions options, QList<StreamServerOptions> channels = {},
                          std::shared_ptr<StreamGate> gate = {});
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    // Prepares the stream and listens. False with errorString() when that fails.
    bool start();
    QString errorString() const { return m_error; }
    // Stops listening and cuts every stream, as the receiver switched off; or listens again. False
    // with errorString() when listening fails.
    bool setListening(bool listening);

    // Faults. A stall cuts every connection in the middle of a packet and sends nothing, also to
    // connections opened meanwhile, for `msecs`; the paced stream goes on meanwhile (live), so the
    // data of the stall is lost.
    void stall(int msecs);
    // Aborts every open connection with a TCP reset.
    void reset();
    // Ends the streams of one of the channels, as today's receiver does when its own recording of
    // the channel starts.
    void endChannel(int channel);
    // Puts `bytes` bytes of garbage (never a sync byte) between two packets of every connection.
    void injectGarbage(int bytes);
    // Leaves out `count` packets of `pid`, each far from the others, on every open connection:
    // `count` continuity errors.
    void dropPackets(int pid, int count);
    // Sends nothing of `pid` for `msecs`, as when the broadcaster moves a programme to other
    // PIDs; the other PIDs go on.
    void silencePid(int pid, int msecs);

    // Changes the PMT now: a new version lists the added audio track, whose packets follow. False
    // when the options name no added track.
    bool changePmt();

    // Connections accepted and ended so far, and bytes sent on all of them.
    int connectionCount() const { return m_stats->connections; }
    int finishedCount() const { return m_stats->finished; }
    qint64 bytesSent() const { return m_stats->bytesSent; }

    struct Statistics
    {
        std::atomic<int> connections{0};
        std::atomic<int> finished{0};
        std::atomic<qint64> bytesSent{0};
    };

private:
    StreamServerOptions m_options;
    QList<StreamServerOptions> m_channelOptions;
    std::shared_ptr<StreamGate> m_gate;
    QString m_error;
    std::shared_ptr<Statistics> m_stats;
    QThread* m_thread = nullptr;
    StreamServerCore* m_core = nullptr;
};
