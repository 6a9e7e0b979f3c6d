#include "ManualPage.h"
#include "SourceMessages.h"

#include <QDirIterator>
#include <QTest>

using namespace SourceMessages;

namespace {

// Prose literals the user never reads as a message, each with its reason.
const QStringList NotMessages = {
    // The command line's own help, printed by --help.
    QStringLiteral("Aufruf: Tevox [OPTION]..."),
    // The time stamp's format in recording names.
    QStringLiteral("yyyy HHmm"),
    // Qt's own texts, recognised when the display goes away, never shown.
    QStringLiteral("The X11 connection broke"),
    QStringLiteral("The Wayland connection broke"),
    // The subtitle drawn into the splash logo.
    QStringLiteral("Aufnahmen von der DBox"),
    // A file name of the encoder chain.
    QStringLiteral("dvd2svcd project file.d2s"),
    // An entry of the settings window's drive list ("/ – 12 GB frei").
    QStringLiteral("%1 – %2 frei"),
    // Tray menu entries.
    QStringLiteral("Aufnahmeordner öffnen"),
    QStringLiteral("Webseite öffnen"),
    // A duration in the "Letzte Aufnahmen" menu ("15 min").
    QStringLiteral("%1 min"),
    // Encoder pages: a file picker's filter, an entry of a choice list, a key of DVD2SVCD's
    // settings file.
    QStringLiteral("Inverse telecine (decomb.dll)|decomb.dll"),
    QStringLiteral("Motion estimate search (Fast)"),
    QStringLiteral("TMPGEnc Motion search precision"),
    // A compiler's error for a key the encoder pages' table does not have; it never runs.
    QStringLiteral("not a key of the settings table"),
};

// Files whose prose is captions: the one table of settings holds the settings window's labels.
const QStringList CaptionFiles = {"TevoxEngine/TevoxSettings.cpp"};

// The folders of the program; tests, tools and the help viewer's own pages show no messages.
const QStringList ProgramFolders = {"platform", "ZedBasicObjects",  "components", "TevoxEngine",
                                    "trayicon", "ZedButtonControl", "app"};

bool skipped(const QString& path)
{
    return path.contains("/tests/") || path.contains("/tools/") ||
           path.contains("/components/HelpViewer/");
}

struct Found
{
    QString place;
    QString text;
};

QList<Found> programMessages()
{
    QList<Found> found;
    const QDir root(TEVOX_SOURCE_DIR);
    for (const QString& folder : ProgramFolders) {
        QDirIterator files(root.filePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (skipped(path) || CaptionFiles.contains(root.relativeFilePath(path)))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const Literal& literal : stringLiterals(QString::fromUtf8(file.readAll()))) {
                const bool excluded =
                    std::any_of(NotMessages.begin(), NotMessages.end(),
                                [&](const QString& text) { return literal.text.startsWith(text); });
                if (looksLikeMessage(literal.text) && !forTheCompiler(literal) && !excluded)
                    found.append({root.relativeFilePath(path) + ':' + QString::number(literal.line),
                                  literal.text});
            }
        }
    }
    return found;
}

} // namespace

class TestManualMessages : public QObject
{
    Q_OBJECT

private slots:
    void collectsTheMessagesOfASource_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("message in QStringLiteral, caption left out")
            << "label(\"Programm Name\");\nshow(QStringLiteral(\"Port %1 ist belegt\").arg(p));"
            << QStringList{"Port %1 ist belegt"};
        QTest::newRow("adjacent literals are one message")
            << "notify(\"Keine Daten: \"\n       \"es wird gewartet\");"
            << QStringList{"Keine Daten: es wird gewartet"};
        QTest::newRow("comments and character literals are no code")
            << "// \"Das ist kein Text\"\nchar q = '\"'; /* \"auch nicht\" */ f(\"Wird gezeigt "
               "werden\");"
            << QStringList{"Wird gezeigt werden"};
        QTest::newRow("escaped quotes stay in the message")
            << "f(\"Antwort: \\\"%1\\\" ist falsch\");"
            << QStringList{"Antwort: \"%1\" ist falsch"};
        QTest::newRow("keys, paths and single words are no messages")
            << "f(\"DBoxIPAdress\", \"/control/info\", \"Problem\", \"%1 (%2)\");" << QStringList{};
        QTest::newRow("the compiler's texts are no messages")
            << "static_assert(sizeof(int) == 4, \"ints have four bytes\");\nf(\"Das wird "
               "gezeigt\");"
            << QStringList{"Das wird gezeigt"};
        QTest::newRow("a placeholder may begin a message")
            << "f(\"%1 geschrieben\");" << QStringList{"%1 geschrieben"};
    }
    void collectsTheMessagesOfASource()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, messages);
        QStringList found;
        for (const Literal& literal : stringLiterals(source)) {
            if (looksLikeMessage(literal.text) && !forTheCompiler(literal))
                found << literal.text;
        }
        QCOMPARE(found, messages);
    }

    void placeholdersMatchAnyText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("matches");
        QTest::newRow("placeholder") << "Port %1 ist belegt"
                                     << "Port Nummer ist belegt" << true;
        QTest::newRow("placeholder needs text") << "Port %1 ist belegt"
                                                << "Port ist belegt" << false;
        QTest::newRow("line break as blank")
            << "Tevox: %1\n„Tevox --help“ zeigt die möglichen Optionen.\n"
            << "Tevox: unbekannte Option „x“ „Tevox --help“ zeigt die möglichen Optionen." << true;
        QTest::newRow("part of a longer cell") << "Aufnahme fehlgeschlagen: "
                                               << "Aufnahme fehlgeschlagen: Grund" << true;
        QTest::newRow("other words") << "Datei angelegt: %1"
                                     << "Datei gelöscht: x" << false;
        QTest::newRow("brackets are no pattern") << "Fehler (FFmpeg-Fehler %1)"
                                                 << "Fehler FFmpeg-Fehler 7" << false;
    }
    void placeholdersMatchAnyText()
    {
        QFETCH(QString, message);
        QFETCH(QString, cell);
        QFETCH(bool, matches);
        QCOMPARE(pattern(message).match(cell).hasMatch(), matches);
    }

    void everyMessageIsInTheTroubleshootingTable()
    {
        const ManualPage page = ManualPage::read(manualFolder().filePath("probleme-loesen.html"));
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        const QList<Found> messages = programMessages();
        // The scan itself works: the program has many messages.
        QVERIFY2(messages.size() > 50, qPrintable(QString::number(messages.size())));
        QStringList missing;
        for (const Found& message : messages) {
            const QRegularExpression expression = pattern(message.text);
            const bool documented =
                std::any_of(page.cells.begin(), page.cells.end(),
                            [&](const QString& cell) { return expression.match(cell).hasMatch(); });
            if (!documented)
                missing << message.place + ": " + message.text;
        }
        QVERIFY2(missing.isEmpty(), qPrintable("Not in the troubleshooting table of the manual:\n" +
                                               missing.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestManualMessages)
#include "TestManualMessages.moc"
