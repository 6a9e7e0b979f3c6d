#pragma once

#include "TevoxEngine/RecordingResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The last ten recordings for the tray menu, newest first. They are kept in a small file (state,
// not settings: in $XDG_STATE_HOME/Tevox/), so the list survives restarts; a recording whose file
// is gone drops out.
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
    // The list's file for this registry file: for the user's own, the state folder
    // ($XDG_STATE_HOME/Tevox/, ~/.local/state/Tevox/), where a list kept beside it by an older
    // Tevox is moved once; for any other (TEVOX_REGISTRY, a demonstration, a test) beside it, so
    // none of them shares the user's list.
    static QString fileFor(const QString& registryFile);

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
