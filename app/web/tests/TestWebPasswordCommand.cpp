/*
 * Runs the password command with scripted answers in place of a terminal and checks what it
 * reports, what it stores and what it leaves readable. Each row has a registry file of its own in
 * a temporary directory, so no password carries over to the next row. The same checks serve
 * success and refusal, with the expected exit code deciding which way they must turn out.
 */
#include "app/core/settings/SettingsCommands.h"
#include "app/web/WebPassword.h"
#include "app/web/WebPasswordCommand.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestWebPasswordCommand : public QObject
{
    Q_OBJECT

private slots:
    void asksTwiceAndStoresAHash_data()
    {
        QTest::addColumn<QStringList>("typed"); // the answers; fewer: the input ended
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("twice the same") << QStringList{"Mein Kennwort", "Mein Kennwort"} << 0 << "";
        QTest::newRow("different")
            << QStringList{"Mein Kennwort", "Mein Kenwort"} << 2
            << "Tevox: Die beiden Eingaben sind verschieden.\nNichts wurde geändert.\n";
        // The error names the empty password, not two differing entries, although there is no
        // second answer.
        QTest::newRow("empty") << QStringList{""} << 2
                               << "Tevox: Ein leeres Kennwort gibt es nicht; „Tevox --set "
                                  "TevoxWebPassword=“ entfernt das Kennwort.\nNichts wurde "
                                  "geändert.\n";
        QTest::newRow("no terminal") << QStringList{} << 2
                                     << "Tevox: Das Kennwort wird nur an einem Terminal "
                                        "eingegeben.\nNichts wurde geändert.\n";
        // Input that ends here counts as a differing entry, not as a missing terminal.
        QTest::newRow("input ends at the second")
            << QStringList{"Mein Kennwort"} << 2
            << "Tevox: Die beiden Eingaben sind verschieden.\nNichts wurde geändert.\n";
    }
    void asksTwiceAndStoresAHash()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir dir;
        Registry registry(dir.filePath("registry.ini"));
        QStringList prompts;
        const SettingsCommands::Result result = WebPasswordCommand::run(
            registry, [&typed, &prompts](const QString& prompt) -> std::optional<QString> {
                prompts << prompt;
                // Answers are taken from the front; an empty list gives nullopt, the sign that the
                // input ended.
                return typed.isEmpty() ? std::nullopt : std::optional(typed.takeFirst());
            });
        QCOMPARE(result.error, error);
        QCOMPARE(result.exitCode, exitCode);
        // first() needs a non-empty list, so the command has to ask even in the row without a
        // terminal.
        QCOMPARE(prompts.first(), "Neues Kennwort für die Webseite: ");
        const RegistryValue value = registry.ReadRegistryValue(
            RegistryRoot::LocalMachine, "Software\\Tevox\\", "TevoxWebPassword");
        // Without a stored text the variant holds no QString, and stored stays empty.
        const QString stored =
            std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
        QCOMPARE(WebPassword::matches("Mein Kennwort", stored), exitCode == 0);
        // Neither the file nor the listing shows the password, nor the listing its hash.
        QFile file(registry.filePath());
        // A refused command may leave no file, so one that does not open passes.
        QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("Mein Kennwort"));
        const QString listed = SettingsCommands::list(registry).output;
        QVERIFY(!listed.contains("Mein Kennwort"));
        // Each text contains the empty string, so a missing hash is let through first.
        QVERIFY(stored.isEmpty() || !listed.contains(stored));
        QCOMPARE(listed.contains("TevoxWebPassword=(gesetzt)"), exitCode == 0);
    }
};

QTEST_GUILESS_MAIN(TestWebPasswordCommand)
#include "TestWebPasswordCommand.moc"
