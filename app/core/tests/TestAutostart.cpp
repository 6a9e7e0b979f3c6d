/*
 * Switches the autostart entry on and off in a temporary configuration folder and checks the
 * desktop file it leaves. XDG_CONFIG_HOME is redirected before the first call in each test, so the
 * user's own entry is not touched. setEnabled answers with an empty string on success, else with
 * the text for the user.
 */
#include "app/core/desktop/Autostart.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestAutostart : public QObject
{
    Q_OBJECT

private slots:
    void entryIsWrittenAndRemoved()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString entry = config.filePath("autostart/tevox.desktop");
        QVERIFY(!Autostart::isEnabled());

        QCOMPARE(Autostart::setEnabled(true), QString());
        QVERIFY(Autostart::isEnabled());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The line breaks on both sides make this match the whole line, quotes around the path
        // included.
        QVERIFY2(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"),
                 qPrintable(text));
        // Checked only where the tool is installed.
        if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            QCOMPARE(QProcess::execute("desktop-file-validate", {entry}), 0);

        QCOMPARE(Autostart::setEnabled(false), QString());
        QVERIFY(!QFile::exists(entry));
        // Removing an entry that is already gone counts as success.
        QCOMPARE(Autostart::setEnabled(false), QString());
    }

    void unwritableFolderIsNamed()
    {
        QTemporaryDir config;
        // A file where the folder should be.
        QFile blocker(config.filePath("autostart"));
        // Opening for writing creates the file, and no folder can then be made under that name.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QCOMPARE(Autostart::setEnabled(true),
                 "Der Ordner " + config.filePath("autostart") + " kann nicht angelegt werden.");
    }
};

QTEST_GUILESS_MAIN(TestAutostart)
#include "TestAutostart.moc"
