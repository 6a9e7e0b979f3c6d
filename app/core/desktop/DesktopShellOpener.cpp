/*
 * Checks a target, hands it to xdg-open and turns each kind of failure into a German message.
 * open() first rules out a missing file and a missing xdg-open, then starts a QProcess and returns
 * at once. The outcome arrives later through one of two signal handlers, which picks the text and
 * disposes of the process. Those handlers need a running event loop.
 */
#include "DesktopShellOpener.h"

#include "platform/UserNotifier.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

void tellNotOpened(const QString& text)
{
    UserNotifier::instance().showMessage(text, QStringLiteral("Tevox"));
}

// xdg-open's exit codes: 2 a missing file, 3 no program for it, others a failed program.
QString failureText(const QString& target, int exitCode)
{
    if (exitCode == 2)
        return QStringLiteral("„%1“ lässt sich nicht öffnen: nicht gefunden.").arg(target);
    if (exitCode == 3)
        return QStringLiteral("„%1“ lässt sich nicht öffnen: der Desktop hat kein Programm dafür.")
            .arg(target);
    return QStringLiteral("„%1“ lässt sich nicht öffnen: xdg-open meldet Fehler %2.")
        .arg(target)
        .arg(exitCode);
}

} // namespace

void DesktopShellOpener::open(const QString& target)
{
    // A scheme of one letter is a Windows drive, not an address: "C:/film" parses with the scheme
    // "c", length 1, and is checked as a file, while "https" has length 5 and skips the check.
    const bool isAddress = QUrl(target).scheme().size() > 1;
    if (!isAddress && !QFileInfo::exists(target)) {
        // Borrows xdg-open's code for a missing file, so both cases read the same.
        tellNotOpened(failureText(target, 2));
        return;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        tellNotOpened(
            QStringLiteral("„%1“ lässt sich nicht öffnen: xdg-open fehlt (Paket xdg-utils).")
                .arg(target));
        return;
    }
    // Being a child of m_openers makes the process count in opening() until it is deleted.
    auto* process = new QProcess(&m_openers);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, target](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             tellNotOpened(failureText(target, exitCode));
                         // Deleted through the event loop, since the process is still emitting
                         // this signal.
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, target](QProcess::ProcessError error) {
                         // After a crash finished() follows and does the reporting and deleting.
                         // Only a failed start brings no finished(), so it has to be handled here.
                         if (error != QProcess::FailedToStart)
                             return;
                         tellNotOpened(
                             QStringLiteral("„%1“ lässt sich nicht öffnen: xdg-open startet nicht.")
                                 .arg(target));
                         process->deleteLater();
                     });
    process->start(xdgOpen, {target});
}
