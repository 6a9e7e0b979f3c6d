#pragma once

#include "FreeSpace.h"
#include "StatusDisplay.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// Keeps the grab folder's free space in view: every 10 s and at each recording's start the status
// window and tooltip show it, with how long it lasts at the bit rate of the recordings. Below
// FreeSpace's limits the tray shows "Problem"; a recording that starts with too little room
// is said so, and goes on.
class FreeSpaceWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckMs = 10000;
    // The rate is measured once a recording has written this long.
    static constexpr qint64 RateAfterMs = 5000;

    // The bytes the running recording has written so far.
    using RecordedBytes = std::function<qint64()>;
    using Source = std::function<std::optional<qint64>(const QString& folder)>;
    using Clock = std::function<qint64()>; // milliseconds, steady

    FreeSpaceWatch(std::shared_ptr<clsZedParameterBag> settings, StatusDisplay& display,
                   RecordedBytes recordedBytes, Source source = freeBytesOfFolder, Clock clock = {},
                   QObject* parent = nullptr);

    void start();
    void stop();
    // Streaming, announced anew, is a recording's start.
    void followState(int connectionState);
    void check();
    const FreeSpace& current() const { return m_current; }

private:
    std::shared_ptr<clsZedParameterBag> m_settings;
    StatusDisplay& m_display;
    RecordedBytes m_recordedBytes;
    Source m_source;
    Clock m_clock;
    QTimer m_timer;
    FreeSpace m_current;
    bool m_recording = false;
    qint64 m_startRecorded = 0;
    qint64 m_startMs = 0;
};
