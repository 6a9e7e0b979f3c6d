#pragma once

#include <QList>
#include <QStringList>

#include <cstdint>
#include <utility>

// What a finished capture did, as numbers. Its summary and a recording's faults are made from
// these; nothing needs to read them back out of a text.
struct CaptureResult
{
    static constexpr std::int64_t TicksPerSecond = 90000;

    // Play time written: from the first picture to the end of the last (audio frames when there is
    // no video), in 90 kHz ticks.
    std::int64_t playTicks = 0;
    qint64 bytesWritten = 0;
    // The files on disk: the program stream's parts in order, else the video then the audio file.
    QStringList files;
    // The streams recorded, as the summary names them ("H.264 1920×1080, 25 fps").
    QStringList streams;
    // Every recorded PID in the order of the request (video first), with its lost-packet runs.
    QList<std::pair<int, qint64>> continuityErrorsByPid;
    // Bytes skipped to find the packet boundaries again.
    qint64 garbageBytes = 0;
    // Packets with the transport error indicator set, dropped.
    qint64 transportErrorPackets = 0;
    // Connections lost or stalled while streaming, each followed by a reconnect attempt.
    int interruptions = 0;
    // Writing stopped on an error (a full disk): the files end early but stay playable.
    bool writeFailed = false;

    double playSeconds() const { return double(playTicks) / TicksPerSecond; }
    int fileCount() const { return static_cast<int>(files.size()); }
    qint64 continuityErrors() const
    {
        qint64 total = 0;
        for (const auto& [pid, count] : continuityErrorsByPid)
            total += count;
        return total;
    }

    bool operator==(const CaptureResult&) const = default;
};
