#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Watches between recordings whether the receiver answers: while it is away, it is probed every
// 30 s and connected to once it answers; while connected, it is probed every 60 s and counts as
// gone after two probes without an answer. A recording is never probed: its stream shows its
// health. Probes run on ReceiverRequests' worker; an answer that comes after the state changed
// is dropped.
class ReceiverPresence : public QObject
{
    Q_OBJECT

public:
    static constexpr int AwayProbeMs = 30000;
    static constexpr int ConnectedProbeMs = 60000;
    static constexpr int MissesUntilGone = 2;

    struct Steps
    {
        std::function<QString()> address; // where the receiver is now, as DBoxIPAdress says
        std::function<void()> connect;    // the receiver answered while away
        std::function<void()> lost;       // it stopped answering while connected
    };

    explicit ReceiverPresence(Steps steps, QObject* parent = nullptr);

    // The time between probes while away and while connected.
    void setIntervals(int awayMs, int connectedMs);
    // Follows the engine's connection state; probing starts with the first state.
    void followState(int connectionState);
    void stop();

private:
    void probe();
    void probed(bool answered);
    void dropProbe();

    Steps m_steps;
    QTimer m_timer;
    int m_awayMs = AwayProbeMs;
    int m_connectedMs = ConnectedProbeMs;
    int m_state = 0;
    int m_misses = 0;
    quint64 m_probe = 0;
};
