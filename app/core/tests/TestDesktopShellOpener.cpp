/*
 * Runs DesktopShellOpener against a shell script that takes the place of xdg-open and compares the
 * messages the user would see. Each data row sets an exit code and whether the target exists. The
 * test builds the script, points PATH at it, opens the target, waits for the opener to finish and
 * then reads the collected messages. The script leaves a marker file, which tells whether it was
 * started at all.
 */
#include "EnvironmentVariable.h"
#include "app/core/desktop/DesktopShellOpener.h"
#include "platform/UserNotifier.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class CollectingNotifier : public UserNotifier
{
public:
    explicit CollectingNotifier(QStringList& shown) : m_shown(shown) {}
    void showMessage(const QString& text, const QString&, Icon) override { m_shown << text; }

private:
    // A reference to the test's own list, so the notifier must get no message after that list is
    // gone; cleanup() takes it out after each row.
    QStringList& m_shown;
};

} // namespace

class TestDesktopShellOpener : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UserNotifier::setInstance(nullptr); }

    // An xdg-open on PATH that ends with the given exit code (none: no xdg-open at all).
    void aFailedOpenSaysWhy_data()
    {
        QTest::addColumn<int>("xdgOpenExitCode");
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << 0 << true << QString();
        // Exit code 0 would count as success here, so the message can come only from the check of
        // the target itself.
        QTest::newRow("gone") << 0 << false << "„%1“ lässt sich nicht öffnen: nicht gefunden.";
        QTest::newRow("no xdg-open")
            << -1 << true << "„%1“ lässt sich nicht öffnen: xdg-open fehlt (Paket xdg-utils).";
        QTest::newRow("no program for it")
            << 3 << true << "„%1“ lässt sich nicht öffnen: der Desktop hat kein Programm dafür.";
        QTest::newRow("program failed")
            << 4 << true << "„%1“ lässt sich nicht öffnen: xdg-open meldet Fehler 4.";
    }
    void aFailedOpenSaysWhy()
    {
        QFETCH(int, xdgOpenExitCode);
        QFETCH(bool, targetExists);
        QFETCH(QString, message);
        QTemporaryDir work;
        const QString bin = work.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        const QString ran = work.filePath("ran");
        if (xdgOpenExitCode >= 0) {
            QFile script(bin + "/xdg-open");
            QVERIFY(script.open(QIODevice::WriteOnly));
            // Uses only shell built-ins, because PATH holds nothing but the bin folder while the
            // script runs.
            script.write(QStringLiteral("#!/bin/sh\n: >'%1'\nexit %2\n")
                             .arg(ran)
                             .arg(xdgOpenExitCode)
                             .toUtf8());
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const EnvironmentVariable path("PATH", QFile::encodeName(bin));
        const QString target = work.filePath(targetExists ? "bin" : "gone.m2p");
        QStringList shown;
        UserNotifier::setInstance(std::make_unique<CollectingNotifier>(shown));

        DesktopShellOpener opener;
        opener.open(target);
        // open() returns before xdg-open has ended; the macro keeps the event loop running until
        // the result is in.
        QTRY_VERIFY(!opener.opening());
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList(message.arg(target)));
        // xdg-open is asked only for what is there.
        QCOMPARE(QFile::exists(ran), targetExists && xdgOpenExitCode >= 0);
    }
};

QTEST_GUILESS_MAIN(TestDesktopShellOpener)
#include "TestDesktopShellOpener.moc"
