/*
 * Checks seedPageTree() from the outside: it writes a registry file, opens it as a Registry, seeds
 * it and flattens the resulting key tree into lines that are compared with an expected list. The
 * data function supplies pairs of file bytes and expected lines, and the test function runs once
 * per pair in a temporary folder of its own. The same run then seeds a second time and compares
 * the file's bytes before and after.
 */
#include "app/core/settings/PageTreeSeed.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An alternative other than QString becomes a visible marker, so it cannot be mistaken for a
// stored empty string, which prints as nothing after the arrow.
QString text(const RegistryValue& value)
{
    const auto* stored = std::get_if<QString>(&value);
    return stored ? *stored : QStringLiteral("<no text>");
}

// One line per node in registry order, indented by depth: "key: name -> frame".
QStringList tree(const Registry& registry, const QString& keyPath = pageTreeKeyPath(),
                 const QString& indent = QString())
{
    QStringList lines;
    // Depth first: a node's own line goes in before the lines of its children, and siblings keep
    // the order in which the registry lists them. A key without subkeys adds nothing, which ends
    // the recursion.
    for (const RegistryEntry& entry :
         registry.EnumRegistryKeys(RegistryRoot::LocalMachine, keyPath)) {
        // The path keeps a trailing backslash at each level so that the next name can be appended
        // directly; the path passed in has to end in one as well.
        const QString path = keyPath + entry.name + u'\\';
        const auto value = [&](const char* name) {
            return text(registry.ReadRegistryValue(RegistryRoot::LocalMachine, path,
                                                   QString::fromLatin1(name)));
        };
        // One arg() call with all four strings replaces the markers in a single pass, so a stored
        // name that itself contains "%1" is not substituted again.
        lines << QStringLiteral("%1%2: %3 -> %4")
                     .arg(indent, entry.name, value("Name"), value("Frame"));
        // Two more spaces per level make the nesting part of the compared text: a node below the
        // wrong parent fails the comparison even if its name and frame are right.
        lines += tree(registry, path, indent + QStringLiteral("  "));
    }
    return lines;
}

// Separate from defaultTree because other rows expect this branch unchanged after nodes that
// differ. It must stay defined first: defaultTree copies it during static initialisation, which
// follows the order of definition within a file.
const QStringList encoderTree = {
    "30MPEG2Encoder: MPEG2 Encoder -> frmMPEG2Encoder",
    "  31Programme: Encoding Programme -> frmD2SPrograms",
    "  32Video: Video -> frmD2SVideoSettings",
    "  33Audio: Audio -> frmD2SAudioSettings",
    "  34Bitrate: Bitrate -> frmD2SBitrate",
    "  35Allgemein: Allgemein -> frmD2SSettings",
};

const QStringList defaultTree =
    QStringList{
        "10DBox: DBox -> frmDBoxSettings",
        "20Aufnahme: Aufnahme -> ",
        "  21GrabPfad: Grab Pfad -> frmTevoxPaths",
        "  22Erweiterungen: Datei-Erweiterungen -> frmTevoxFileExtensions",
        "  23HarvexEngine: HarvexEngine -> frmHarvexEngine",
        "  24Optionen: Optionen -> frmTevoxSettings",
    } +
    encoderTree;

} // namespace

class TestPageTreeSeed : public QObject
{
    Q_OBJECT

private slots:
    void seedingAddsOnlyMissingNodes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("after");
        // An empty value makes the test create no file at all, so the registry is opened on a path
        // where nothing exists.
        QTest::newRow("first start, no file") << QByteArray() << defaultTree;
        QTest::newRow("settings without a tree")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\nDBoxPort=4000\r\n")
            << defaultTree;
        // 23HarvexEngine stands below 10DBox here and is not expected a second time below
        // 20Aufnahme: a node counts as present wherever it is in the tree, not just at its default
        // place. Its empty Frame stays empty too, so a stored empty value is not treated as
        // missing.
        QTest::newRow("a user's names, pages, nesting and nodes stay")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox]\r\n"
                          "Name=Empfänger\r\nFrame=frmTevoxPaths\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox\\"
                          "23HarvexEngine]\r\nName=Mitschnitt\r\nFrame=\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\05Eigenes]\r\n"
                          "Name=Meins\r\nFrame=frmTevoxSettings\r\n")
            << QStringList{
                   "05Eigenes: Meins -> frmTevoxSettings",
                   "10DBox: Empfänger -> frmTevoxPaths",
                   "  23HarvexEngine: Mitschnitt -> ",
                   "20Aufnahme: Aufnahme -> ",
                   "  21GrabPfad: Grab Pfad -> frmTevoxPaths",
                   "  22Erweiterungen: Datei-Erweiterungen -> frmTevoxFileExtensions",
                   "  24Optionen: Optionen -> frmTevoxSettings",
               } + encoderTree;
        // A tree seeded before the encoder pages existed gains them; a renamed encoder node keeps
        // its name and gets its missing pages.
        QTest::newRow("older tree gains the encoder pages")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox]\r\n"
                          "Name=Receiver\r\nFrame=frmDBoxSettings\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\30MPEG2Encoder]\r\n"
                          "Name=Kodieren\r\nFrame=\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\30MPEG2Encoder\\"
                          "33Audio]\r\nName=Ton\r\nFrame=frmD2SAudioSettings\r\n")
            << QStringList{
                   "10DBox: Receiver -> frmDBoxSettings",
                   "20Aufnahme: Aufnahme -> ",
                   "  21GrabPfad: Grab Pfad -> frmTevoxPaths",
                   "  22Erweiterungen: Datei-Erweiterungen -> frmTevoxFileExtensions",
                   "  23HarvexEngine: HarvexEngine -> frmHarvexEngine",
                   "  24Optionen: Optionen -> frmTevoxSettings",
                   "30MPEG2Encoder: Kodieren -> ",
                   "  31Programme: Encoding Programme -> frmD2SPrograms",
                   "  32Video: Video -> frmD2SVideoSettings",
                   "  33Audio: Ton -> frmD2SAudioSettings",
                   "  34Bitrate: Bitrate -> frmD2SBitrate",
                   "  35Allgemein: Allgemein -> frmD2SSettings",
               };
        // Missing children go below their parent wherever the user put it.
        QTest::newRow("moved parent")
            << QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox\\"
                          "20Aufnahme]\r\nName=Aufnahme\r\nFrame=\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\10DBox]\r\n"
                          "Name=DBox\r\nFrame=frmDBoxSettings\r\n")
            << QStringList{
                   "10DBox: DBox -> frmDBoxSettings",
                   "  20Aufnahme: Aufnahme -> ",
                   "    21GrabPfad: Grab Pfad -> frmTevoxPaths",
                   "    22Erweiterungen: Datei-Erweiterungen -> frmTevoxFileExtensions",
                   "    23HarvexEngine: HarvexEngine -> frmHarvexEngine",
                   "    24Optionen: Optionen -> frmTevoxSettings",
               } + encoderTree;
    }
    void seedingAddsOnlyMissingNodes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.ini");
        if (!before.isEmpty()) {
            // Leaving this block destroys the QFile, which flushes and closes it, before the
            // registry reads the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        Registry registry(path);
        seedPageTree(registry);
        QCOMPARE(tree(registry), after);
        // Seeding again changes nothing.
        QFile file(path);
        // Opening succeeds in the row without a file only if seeding has already written one to
        // disk.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray seeded = file.readAll();
        file.close();
        seedPageTree(registry);
        // Reopened rather than read on, so that reading starts at the beginning of whatever file
        // stands at the path after the second seeding.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), seeded);
    }
};

QTEST_MAIN(TestPageTreeSeed)
#include "TestPageTreeSeed.moc"
