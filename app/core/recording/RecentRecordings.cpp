/*
 * Keeps the list of recent recordings, newest first, in a JSON file. The object holds only the
 * path: each query reads the file, and a change writes the whole list back. entries() also drops
 * recordings whose file is gone, and add() builds on it, so those are sorted out before the cap
 * applies.
 */
#include "RecentRecordings.h"

#include "platform/Registry.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>

namespace {

QJsonObject toJson(const RecentRecordings::Entry& entry)
{
    // The keys must match those in fromJson(), and a renamed key loses its value from lists
    // already written. A missing key reads as an empty text, an invalid date or 0.
    return {{"title", entry.title},
            {"channel", entry.channel},
            {"start", entry.start.toString(Qt::ISODate)},
            {"duration", entry.durationSeconds},
            {"faults", entry.faults},
            {"file", entry.file}};
}

RecentRecordings::Entry fromJson(const QJsonObject& object)
{
    return {object["title"].toString(),
            object["channel"].toString(),
            QDateTime::fromString(object["start"].toString(), Qt::ISODate),
            object["duration"].toInteger(),
            object["faults"].toString(),
            object["file"].toString()};
}

const QString FileName = QStringLiteral("recent-recordings.json");

QString stateFolder()
{
    const QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rule: a relative path is to be ignored.
    const QString base =
        QDir::isAbsolutePath(stateHome) ? stateHome : QDir::homePath() + "/.local/state";
    return base + QStringLiteral("/Tevox");
}

// Across file systems rename fails: then copied, and the old one removed only once copied.
void moveFile(const QString& from, const QString& to)
{
    // If the move fails, the old file stays where it is, and the next fileFor() tries again.
    if (!QDir().mkpath(QFileInfo(to).path()) || QFile::rename(from, to))
        return;
    if (QFile::copy(from, to))
        QFile::remove(from);
}

QString durationText(qint64 seconds)
{
    // Rounds to the nearest minute: 89 s gives 1 min, 90 s gives 2. The hour is decided after
    // rounding, so 3569 s shows "59 min" and 3570 s "1:00 h".
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

RecentRecordings::RecentRecordings(QString filePath) : m_filePath(std::move(filePath)) {}

QString RecentRecordings::fileBeside(const QString& registryFile)
{
    return QFileInfo(registryFile).absolutePath() + u'/' + FileName;
}

QString RecentRecordings::fileFor(const QString& registryFile)
{
    const QString beside = fileBeside(registryFile);
    // Only the default registry file uses the state folder. Any other keeps its list beside it, so
    // separate settings do not share one.
    if (QFileInfo(registryFile).absoluteFilePath() !=
        QFileInfo(Registry::defaultFilePath()).absoluteFilePath())
        return beside;
    const QString state = stateFolder() + u'/' + FileName;
    // A list already in the state folder takes precedence; the one beside the registry file is
    // then left alone.
    if (!QFileInfo::exists(state) && QFileInfo::exists(beside))
        moveFile(beside, state);
    return state;
}

QString RecentRecordings::add(const RecordingResult& recording)
{
    // With no file there is nothing to list. The empty text means no error here, as it does from
    // write().
    if (recording.writtenFiles().isEmpty())
        return {};
    QList<Entry> list = entries();
    list.prepend({recording.title, recording.channel, recording.start, recording.durationSeconds,
                  recording.faults(), recording.writtenFiles().first()});
    // The newest is in front, so the cut drops the oldest.
    return write(list.mid(0, MaxEntries));
}

QList<RecentRecordings::Entry> RecentRecordings::entries()
{
    const QList<Entry> kept = read();
    QList<Entry> present;
    for (const Entry& entry : kept)
        if (QFileInfo(entry.file).isFile())
            present << entry;
    // Written back only when something was dropped, so an ordinary query leaves the file
    // untouched. A failure is not reported; the next call filters again.
    if (present.size() != kept.size())
        write(present);
    return present;
}

QString RecentRecordings::menuText(const Entry& entry)
{
    // All four texts go in with one arg() call; chained calls would replace a "%2" inside a title.
    const QString text = QStringLiteral("%1 – %2, %3, %4")
                             .arg(entry.title, entry.channel,
                                  entry.start.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                  durationText(entry.durationSeconds));
    return entry.faults.isEmpty() ? text : QStringLiteral("⚠ ") + text;
}

QList<RecentRecordings::Entry> RecentRecordings::read() const
{
    QFile file(m_filePath);
    // A missing or unreadable file counts as an empty list, and so does content that is not a JSON
    // array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bounded: ten entries are a few kilobytes.
    const QJsonArray array = QJsonDocument::fromJson(file.read(1024 * 1024)).array();
    QList<Entry> list;
    for (const QJsonValue& value : array)
        list << fromJson(value.toObject());
    return list.mid(0, MaxEntries);
}

QString RecentRecordings::write(const QList<Entry>& entries) const
{
    QJsonArray array;
    for (const Entry& entry : entries)
        array.append(toJson(entry));
    // QSaveFile replaces the old list only at commit(), so a failed write leaves the previous one
    // whole.
    QSaveFile file(m_filePath);
    // The state folder may not be there yet.
    QDir().mkpath(QFileInfo(m_filePath).path());
    // Cleared so that an error left by an earlier call is not reported as this one's. If the
    // failure sets none, EIO stands in.
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(array).toJson()) >= 0 &&
        file.commit())
        return {};
    return QStringLiteral("Liste der letzten Aufnahmen %1 nicht geschrieben: %2")
        .arg(m_filePath, systemErrorText(errno != 0 ? errno : EIO));
}
