/*
 * Turns the command template into an argument list, queues it with the recording's log, and runs
 * the queue through one QProcess at a time. enqueue() and finish() both call startNext(), which
 * does nothing while a process exists. finish() is the one way out of a run: it writes the log,
 * reports a failure, emits commandDone() and starts the next job.
 */
#include "AfterRecordingCommand.h"

#include "TevoxEngine/MessageLine.h"
#include "platform/NewFiles.h"

#include <QFileInfo>

namespace {

const QString Title = QStringLiteral("Nach der Aufnahme ausführen");

// Goes through the word once and never scans inserted text again, so a title containing "%f" stays
// as it is. A "%" at the very end is kept.
QString expanded(const QString& word, const RecordingResult& recording)
{
    QString result;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word[i] != u'%' || i + 1 == word.size()) {
            result += word[i];
            continue;
        }
        const char16_t key = word[++i].unicode();
        switch (key) {
        case u'f':
            result += recording.writtenFiles().value(0);
            break;
        case u'F':
            // Within a longer word the paths are joined by blanks but remain one argument: "in=%F"
            // with two files gives "in=a.ts b.ts".
            result += recording.writtenFiles().join(u' ');
            break;
        case u'b':
            result += recording.basePath();
            break;
        case u't':
            result += recording.title;
            break;
        case u'c':
            result += recording.channel;
            break;
        case u's':
            result += recording.start.toString(Qt::ISODate);
            break;
        case u'd':
            result += QString::number(recording.durationSeconds);
            break;
        case u'e':
            result += recording.faults();
            break;
        case u'%':
            result += u'%';
            break;
        default:
            // An unknown placeholder stays as written: "%x" gives "%x".
            result += u'%';
            result += QChar(key);
        }
    }
    return result;
}

// Each line of the output as a line of the log, with the log's line ends.
QString logLines(const QByteArray& output)
{
    QString text = QString::fromLocal8Bit(output);
    // The pairs go first; otherwise each "\r\n" would turn into two line breaks. A lone "\r", as
    // progress displays send it, then starts a line of its own.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Text ending in a line break splits into one empty piece too many: "a\n" gives "a" and "".
    // Empty output is left with no lines at all.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + "\r\n";
}

} // namespace

AfterRecordingCommand::AfterRecordingCommand(StatusDisplay& display, QObject* parent)
    : QObject(parent), m_display(display)
{
}

AfterRecordingCommand::~AfterRecordingCommand()
{
    // The process is a child and is deleted only after this object's members are gone. Ending it
    // then can still emit finished(), which must not reach finish() any more.
    if (m_process)
        m_process->disconnect(this);
}

QStringList AfterRecordingCommand::arguments(const QString& commandTemplate,
                                             const RecordingResult& recording)
{
    QStringList result;
    for (const QString& word : QProcess::splitCommand(commandTemplate)) {
        if (word == u"%F")
            result += recording.writtenFiles();
        else
            result << expanded(word, recording);
    }
    return result;
}

void AfterRecordingCommand::enqueue(const QString& commandTemplate,
                                    const RecordingResult& recording)
{
    // Expanded now, so the job holds finished texts and needs neither template nor recording
    // later.
    const QStringList command = arguments(commandTemplate, recording);
    // The program can be empty after expansion too, as with "%t" and no title. Nothing is queued
    // then and commandDone() does not come.
    if (command.isEmpty() || command.first().isEmpty())
        return;
    m_queue.enqueue({command, recording.files.log});
    startNext();
}

void AfterRecordingCommand::startNext()
{
    if (m_process || m_queue.isEmpty())
        return;
    m_running = m_queue.dequeue();
    m_output.clear();
    appendToLog(messageLine(Title + ": " + m_running.arguments.join(u' ')));
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Relative paths in the command count from the log's folder; without a log the process
    // inherits Tevox's own working directory.
    if (!m_running.log.isEmpty())
        m_process->setWorkingDirectory(QFileInfo(m_running.log).absolutePath());
    connect(m_process, &QProcess::readyRead, this, &AfterRecordingCommand::keepOutput);
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                if (status == QProcess::CrashExit)
                    finish(QStringLiteral("ist abgebrochen"));
                else if (exitCode != 0)
                    finish(QStringLiteral("endete mit Exitcode %1").arg(exitCode));
                else
                    finish(QString());
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start comes without finished(). A crash reports both, and handling it here
        // as well would call finish() twice.
        if (error == QProcess::FailedToStart)
            finish(QStringLiteral("konnte nicht gestartet werden"));
    });
    m_process->start(m_running.arguments.first(), m_running.arguments.mid(1));
}

void AfterRecordingCommand::finish(const QString& failure)
{
    // Fetches what is still in the pipe before the process is let go.
    keepOutput();
    m_process->disconnect(this);
    // Not deleted at once, because this runs inside one of the process's own signals.
    m_process->deleteLater();
    // Cleared before commandDone(), so idle() is already true in its slots when the queue is
    // empty; startNext() needs it cleared as well.
    m_process = nullptr;
    appendToLog(logLines(m_output) + messageLine(failure.isEmpty()
                                                     ? QStringLiteral("Beendet mit Exitcode 0")
                                                     : failure));
    if (!failure.isEmpty()) {
        const QString text = QStringLiteral("%1 %2").arg(m_running.arguments.first(), failure);
        m_display.showMessageLine(Title + ": " + text);
        m_display.showWarning(Title, text);
    }
    emit commandDone();
    startNext();
}

// What the command writes beyond the cap is read and dropped, so it never blocks on a full pipe.
void AfterRecordingCommand::keepOutput()
{
    const QByteArray chunk = m_process->readAll();
    // The part that still fits is kept: with 1,000,000 bytes held, a chunk of 100,000 adds 48,576.
    // Once the cap is reached, left(0) adds nothing.
    m_output += chunk.left(std::max<qint64>(0, MaxOutputBytes - m_output.size()));
}

void AfterRecordingCommand::appendToLog(const QString& text) const
{
    // Without a log (none is kept) the output is not kept either.
    if (m_running.log.isEmpty() || !QFileInfo(m_running.log).isFile())
        return;
    // Reached only when the log exists, so one deleted in the meantime is not created again.
    NewFiles::appendToFile(m_running.log, text.toUtf8());
}
