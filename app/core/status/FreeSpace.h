#pragma once

#include <QString>

#include <optional>

// The free space of the grab folder's file system and how long it lasts at a bit rate.
struct FreeSpace
{
    // Below either, recordings are at risk.
    static constexpr qint64 LowBytes = 2'000'000'000;
    static constexpr qint64 LowSeconds = 30 * 60;

    qint64 bytesFree = 0;
    // Bytes per second the recordings fill the file system with; 0 while unknown.
    double bytesPerSecond = 0;

    // How long the space lasts; none while the rate is unknown.
    std::optional<qint64> secondsLeft() const;
    bool isLow() const;
    // "41,5 GB, noch 41 h", "1,2 GB, noch 25 min", "120,3 GB" while the rate is unknown.
    QString text() const;
};

// A size in decimal gigabytes with one decimal ("41,5 GB"), as disk tools count them, so every
// place that shows a file system's space shows the same figure.
QString gigabytes(qint64 bytes);

// The free bytes for a folder not made yet are those of the nearest folder above it that exists;
// none when nothing can be read.
std::optional<qint64> freeBytesOfFolder(const QString& folder);
