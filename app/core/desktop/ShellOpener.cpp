/*
 * Hands a file to xdg-open and falls back to running it directly when that program is missing,
 * does not start, crashes or returns a code other than 0. open() does not wait: the fallback after
 * a started xdg-open comes later, from the process's signals.
 */
#include "ShellOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

void DesktopShellOpener::open(const QString& file)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        runDirectly(file);
        return;
    }
    auto* process = new QProcess(&m_openers);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, file](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             runDirectly(file);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, file](QProcess::ProcessError error) {
                         // Other errors are left to the finished() handler, so that the fallback
                         // runs once.
                         if (error != QProcess::FailedToStart)
                             return;
                         runDirectly(file);
                         process->deleteLater();
                     });
    process->start(xdgOpen, {file});
}

void DesktopShellOpener::runDirectly(const QString& file)
{
    const QFileInfo info(file);
    // Folders usually carry the execute bit too, hence the test for a regular file.
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
}
