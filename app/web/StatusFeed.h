#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

class RecordingServer;

// The status page's figures, made anew each second: the receiver, the running recording with
// its bit rate over the last second and its capture threads' states, and the free space.
class StatusFeed : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 1000;
    // The bit rates kept for a page that opens during a recording: five minutes.
    static constexpr int KeptRates = 300;

    explicit StatusFeed(RecordingServer& server, QObject* parent = nullptr);

    // {"receiver": {...}, "recording": {...} or null, "freeSpace": {...}}; the README's API
    // table names the fields. With the history, the recording's bit rates so far too, for a
    // page's graph as it opens (the live updates go without it).
    enum class History
    {
        Without,
        With
    };
    QJsonObject report(History history = History::Without) const;

signals:
    void updated(const QJsonObject& report);

private:
    void sample();
    QJsonObject receiver() const;
    QJsonValue recording(History history) const;
    QJsonObject freeSpace() const;

    RecordingServer& m_server;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // The running recording's start, its bytes at the last sample and when, and the rate.
    QDateTime m_recordingStart;
    qint64 m_lastBytes = 0;
    qint64 m_lastMs = 0;
    qint64 m_bitsPerSecond = 0;
    // [elapsed seconds, bits per second] of the running recording, oldest first.
    QJsonArray m_rates;
};
