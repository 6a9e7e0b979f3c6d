#pragma once

#include "TevoxEngine/RecordingResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The last ten recordings for the tray menu, newest first. They are kept in a small file beside
// the registry file, so the list survives restarts; a recording whose file is gone drops out.
class RecentRecordings
{
public:
    static constexpr int MaxEntries = 10;

    struct Entry
    {
        QString title;
        QString channel;
        QDateTime start;
        qint64 durationSeconds = 0;
        QString faults; // empty when clean
        QString file;   // what opens with the player: the first part, or the video
    };

    explicit RecentRecordings(QString filePath);
    // "recent-recordings.json" in the registry file's folder.
    static QString fileBeside(const QString& registryFile);

    // A recording that wrote no stream file is not listed. Returns what kept the list from being
    // written; empty when it was.
    QString add(const RecordingResult& recording);
    // Those whose file is still there; the others are forgotten.
    QList<Entry> entries();
    // "Tagesschau – Das Erste, 15.12.2026 20:00, 15 min", marked "⚠ " in front when faulty.
    static QString menuText(const Entry& entry);

private:
    QList<Entry> read() const;
    QString write(const QList<Entry>& entries) const;

    QString m_filePath;
};
