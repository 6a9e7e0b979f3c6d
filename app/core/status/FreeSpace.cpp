/*
 * Turns free bytes and a fill rate into a remaining time, a low-space verdict and a German display
 * text. The verdict and the text both build on secondsLeft(), so while the rate is unknown only
 * the byte count is judged and shown. The free bytes themselves come from a separate lookup by
 * folder.
 */
#include "FreeSpace.h"
#include "platform/FolderSpace.h"

#include <QDir>
#include <QLocale>

std::optional<qint64> FreeSpace::secondsLeft() const
{
    if (bytesPerSecond <= 0)
        return std::nullopt;
    return qint64(double(bytesFree) / bytesPerSecond);
}

bool FreeSpace::isLow() const
{
    const std::optional<qint64> left = secondsLeft();
    return bytesFree < LowBytes || (left && *left < LowSeconds);
}

QString FreeSpace::text() const
{
    const QString size = gigabytes(bytesFree);
    const std::optional<qint64> left = secondsLeft();
    if (!left)
        return size;
    // Divisions round down: 1,200,000,000 bytes at 800,000 per second last 1500 s, shown as 25
    // min, and 7199 s show as 1 h.
    if (*left < 3600)
        return QStringLiteral("%1, noch %2 min").arg(size).arg(*left / 60);
    return QStringLiteral("%1, noch %2 h").arg(size).arg(*left / 3600);
}

QString gigabytes(qint64 bytes)
{
    return QLocale(QLocale::German).toString(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
}

std::optional<qint64> freeBytesOfFolder(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    QDir existing(QDir::cleanPath(folder));
    // cleanPath() drops the last folder from the text alone, so the path shrinks even though that
    // folder does not exist; the root ends the walk.
    while (!existing.exists() && !existing.isRoot())
        existing.setPath(QDir::cleanPath(existing.path() + "/.."));
    return FolderSpace::bytesAvailable(existing.path());
}
