/*
 * Tests Registry, which keeps registry-style keys and typed values in an INI file, from both ends:
 * through its own reads and through the bytes on disk. Tests either write values and inspect the
 * file, or lay down a file by hand and read it through the object. describe() and names() turn
 * results into text so that QCOMPARE can show them. init() gives each test, and each data row, a
 * path with no file behind it. The last test sets environment variables for the rest of the
 * process, so a test placed after it would run with them.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Needed for the RegistryValue column of the data-driven test; it must stay outside the unnamed
// namespace.
Q_DECLARE_METATYPE(RegistryValue)

namespace {

// Ends in a backslash, which does not become part of the stored key: the header reads
// "[HKEY_LOCAL_MACHINE\\Software\\Tevox]", and the key is also found without it.
const QString tevoxKey = QStringLiteral("Software\\Tevox\\");
constexpr RegistryRoot machine = RegistryRoot::LocalMachine;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile closes when the function ends, so the bytes are on disk before a Registry reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Puts the kind in front of the content, so that a number and a text with the same digits do not
// compare equal; a value that is neither gives "empty".
QString describe(const RegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return QStringLiteral("text \"%1\"").arg(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return QStringLiteral("number %1").arg(*number);
    return QStringLiteral("empty");
}

QStringList names(const QList<RegistryEntry>& entries)
{
    QStringList result;
    for (const RegistryEntry& entry : entries) {
        // One entry of another kind replaces the whole list, which makes the caller's comparison
        // fail with a readable reason.
        if (entry.kind != RegistryEntry::SubkeyKind)
            return {QStringLiteral("wrong kind")};
        result.append(entry.name);
    }
    return result;
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Only the file itself is removed; folders that a test creates under m_dir stay until the
    // class is done.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("registry.ini"));
        QFile::remove(m_path);
    }

    void valuesReadBackInTheirKind_data()
    {
        QTest::addColumn<RegistryValue>("value");
        QTest::newRow("text") << RegistryValue(QStringLiteral("192.168.0.10"));
        // Must come back as a text of no characters, which is not the same as the "empty" of a
        // missing value.
        QTest::newRow("empty text") << RegistryValue(QString());
        QTest::newRow("blanks around") << RegistryValue(QStringLiteral("  a b  "));
        QTest::newRow("quoted") << RegistryValue(QStringLiteral("\"x\""));
        // The written form of a number used as text: without a marker of its own, it would read
        // back as the number 5.
        QTest::newRow("looks like a number") << RegistryValue(QStringLiteral("dword:00000005"));
        QTest::newRow("looks like a marker") << RegistryValue(QStringLiteral("sz:\"y\""));
        // Contains characters that mean something to an INI file (semicolon, brackets, equals
        // sign) next to letters beyond ASCII.
        QTest::newRow("umlauts") << RegistryValue(QStringLiteral("/home/jörg/Größe;[x]=1"));
        QTest::newRow("zero") << RegistryValue(std::int32_t(0));
        QTest::newRow("port") << RegistryValue(std::int32_t(31338));
        QTest::newRow("minus one") << RegistryValue(std::int32_t(-1));
        QTest::newRow("16-bit minimum") << RegistryValue(std::int32_t(-32768));
        QTest::newRow("beyond 16 bits") << RegistryValue(std::int32_t(70000));
    }

    void valuesReadBackInTheirKind()
    {
        QFETCH(RegistryValue, value);
        Registry registry(m_path);
        // Picks the overload by the kind the variant holds, since text and number are written by
        // separate ones.
        const std::int32_t status =
            std::holds_alternative<QString>(value)
                ? registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("V"),
                                              std::get<QString>(value), true)
                : registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("V"),
                                              std::get<std::int32_t>(value), true);
        QCOMPARE(status, RegistrySuccess);
        QCOMPARE(describe(registry.ReadRegistryValue(machine, tevoxKey, QStringLiteral("V"))),
                 describe(value));
        // Another object on the same file sees it: nothing is kept in memory.
        QCOMPARE(describe(Registry(m_path).ReadRegistryValue(
                     machine, QStringLiteral("software\\TEVOX"), QStringLiteral("v"))),
                 describe(value));
    }

    // Pins the exact bytes: texts are marked sz: and quoted, numbers are dword: with eight hex
    // digits, and keys lose their trailing backslash.
    void fileLayout()
    {
        Registry registry(m_path);
        registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxIPAdress"),
                                    QStringLiteral("192.168.0.10"), true);
        registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxPort"), 31338, true);
        registry.WriteRegistryValue(machine, QStringLiteral("Software\\Tevox\\Settings\\DBox\\"),
                                    QStringLiteral("Name"), QStringLiteral("dBox"), true);
        // Overwrites 31338 in place, so DBoxPort stays on its line above the Settings section; -2
        // is stored as its 32-bit two's complement, fffffffe.
        registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxPort"), -2, true);
        QCOMPARE(fileBytes(m_path),
                 QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n"
                            "DBoxIPAdress=sz:\"192.168.0.10\"\r\n"
                            "DBoxPort=dword:fffffffe\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\DBox]\r\n"
                            "Name=sz:\"dBox\"\r\n"));
    }

    void handWrittenValues()
    {
        // Looser than what Registry writes: LF line ends, a text without sz: and quotes, and an
        // sz: text without quotes.
        writeFile(m_path, "[HKEY_LOCAL_MACHINE\\Software\\Tevox]\n"
                          "DBoxIPAdress=192.168.0.10\n"
                          "DBoxPort=dword:00007a6a\n"
                          "Broken=dword:xyz\n"
                          "Empty=\n"
                          "[HKEY_CURRENT_USER\\Software\\Tevox]\n"
                          "Other=sz:elsewhere\n");
        const Registry registry(m_path);
        const auto read = [&](const char* name) {
            return describe(
                registry.ReadRegistryValue(machine, tevoxKey, QString::fromLatin1(name)));
        };
        QCOMPARE(read("DBoxIPAdress"), QStringLiteral("text \"192.168.0.10\""));
        // 0x7a6a is 31338, and the name is found despite its different case.
        QCOMPARE(read("dboxport"), QStringLiteral("number 31338"));
        // After dword: come no hex digits, so the whole text is returned, marker included, instead
        // of a number or nothing.
        QCOMPARE(read("Broken"), QStringLiteral("text \"dword:xyz\""));
        QCOMPARE(read("Empty"), QStringLiteral("text \"\""));
        QCOMPARE(read("Missing"), QStringLiteral("empty"));
        // Other exists only under HKEY_CURRENT_USER; the two roots are kept apart although the
        // rest of the path is the same.
        QCOMPARE(read("Other"), QStringLiteral("empty"));
        QCOMPARE(describe(registry.ReadRegistryValue(RegistryRoot::CurrentUser, tevoxKey,
                                                     QStringLiteral("Other"))),
                 QStringLiteral("text \"elsewhere\""));
    }

    // People write the file by hand in UTF-8, some editors with a byte-order mark; an old file
    // in Windows-1252 still reads.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray text = "[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n"
                                "TevoxGrabPath=/home/jörg/Aufnahmen/\r\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\Größe]\r\n";
        QTest::newRow("UTF-8") << text;
        // The mark stands right before the first header, so unless it is skipped the Tevox key
        // would not be found.
        QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + text;
        // Latin-1 serves for Windows-1252 here because ö and ß have the same byte in both.
        QTest::newRow("Windows-1252") << QString::fromUtf8(text).toLatin1();
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        writeFile(m_path, bytes);
        Registry registry(m_path);
        const auto grabPath = [&] {
            return describe(
                registry.ReadRegistryValue(machine, tevoxKey, QStringLiteral("TevoxGrabPath")));
        };
        QCOMPARE(grabPath(), QStringLiteral("text \"/home/jörg/Aufnahmen/\""));
        // Key names are decoded like values: the header's Größe must come out right as well.
        QCOMPARE(names(registry.EnumRegistryKeys(machine, tevoxKey + "Settings")),
                 QStringList({QStringLiteral("Größe")}));

        // A write leaves the file in plain UTF-8, every value still there and no key twice.
        QCOMPARE(registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxIPAdress"),
                                             QStringLiteral("dbox-küche"), false),
                 RegistrySuccess);
        QCOMPARE(grabPath(), QStringLiteral("text \"/home/jörg/Aufnahmen/\""));
        QCOMPARE(
            describe(registry.ReadRegistryValue(machine, tevoxKey, QStringLiteral("DBoxIPAdress"))),
            QStringLiteral("text \"dbox-küche\""));
        const QByteArray written = fileBytes(m_path);
        QVERIFY(!written.startsWith("\xEF\xBB\xBF"));
        // If the first header were not recognised, the write would add the key a second time at
        // the end.
        QCOMPARE(written.count("[HKEY_LOCAL_MACHINE\\Software\\Tevox]"), 1);
        // The literal is split because "c" is a hex digit and would otherwise be read as part of
        // the \xBC escape.
        QVERIFY(written.contains("DBoxIPAdress=sz:\"dbox-k\xC3\xBC"
                                 "che\"\r\n"));
        // An existing line keeps its unmarked form but is now UTF-8, even where the file began as
        // Windows-1252.
        QVERIFY(written.contains("TevoxGrabPath=/home/j\xC3\xB6rg/"));
    }

    // A file in Windows-1252 whose one letter beyond ASCII ends it, a byte that would begin a
    // UTF-8 sequence, is no UTF-8: it reads as Windows-1252, and a write converts it first, so
    // the file never mixes the two and the new value reads back.
    void fileEndingInACutUtf8Sequence()
    {
        // D6 is Ö in Windows-1252 but opens a two-byte sequence in UTF-8. As the last byte of the
        // file it has no second byte, so a check that let an unfinished sequence pass would take
        // the file for UTF-8.
        writeFile(m_path, "[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\nTevoxGrabPath=/video/M\xD6");
        Registry registry(m_path);
        const auto read = [&](const char* name) {
            return describe(
                registry.ReadRegistryValue(machine, tevoxKey, QString::fromLatin1(name)));
        };
        QCOMPARE(read("TevoxGrabPath"), QStringLiteral("text \"/video/MÖ\""));
        QCOMPARE(registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxIPAdress"),
                                             QStringLiteral("dbox-küche"), false),
                 RegistrySuccess);
        QCOMPARE(read("DBoxIPAdress"), QStringLiteral("text \"dbox-küche\""));
        // The old value must survive the conversion: D6 has to become the UTF-8 form of Ö, or this
        // read would differ from the one before the write.
        QCOMPARE(read("TevoxGrabPath"), QStringLiteral("text \"/video/MÖ\""));
    }

    void fileProblems()
    {
        // Not there yet: no settings, which is no fault of the file.
        QCOMPARE(Registry(m_path).fileProblem(), QString());
        QVERIFY(QDir().mkdir(m_path));
        QCOMPARE(Registry(m_path).fileProblem(),
                 QStringLiteral("Die Einstellungsdatei %1 ist ein Ordner.").arg(m_path));
        // init() could not clear this away, since QFile::remove does not delete folders, and the
        // file below needs the same path.
        QVERIFY(QDir().rmdir(m_path));
        writeFile(m_path, "[HKEY_LOCAL_MACHINE\\Software\\Tevox]\r\n");
        QCOMPARE(Registry(m_path).fileProblem(), QString());
    }

    void missingFileReadsEmpty()
    {
        // Here the folder is missing too; reading and listing report nothing found rather than an
        // error.
        const Registry registry(m_dir.filePath(QStringLiteral("none/registry.ini")));
        QCOMPARE(
            describe(registry.ReadRegistryValue(machine, tevoxKey, QStringLiteral("DBoxPort"))),
            QStringLiteral("empty"));
        QVERIFY(registry.EnumRegistryKeys(machine, tevoxKey).isEmpty());
    }

    // Both folder levels, new and Tevox, have to be created by the write, whereas
    // writePrivateProfileString fails when the folder is missing.
    void writeCreatesFolderAndFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("new/Tevox/registry.ini"));
        Registry registry(path);
        QCOMPARE(
            registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("DBoxPort"), 80, true),
            RegistrySuccess);
        QCOMPARE(
            describe(registry.ReadRegistryValue(machine, tevoxKey, QStringLiteral("DBoxPort"))),
            QStringLiteral("number 80"));
    }

    void createFlag()
    {
        Registry registry(m_path);
        // With the last argument false, a write goes only into a key that already exists; the
        // refusal must not even leave a file behind.
        QCOMPARE(registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("A"), 1, false),
                 RegistryKeyNotFound);
        QVERIFY(!QFile::exists(m_path));
        registry.WriteRegistryValue(machine, QStringLiteral("Software\\Tevox\\Settings\\DBox"),
                                    QStringLiteral("Name"), QStringLiteral("x"), true);
        // A key with keys below it exists even without values of its own.
        QCOMPARE(registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("A"), 1, false),
                 RegistrySuccess);
        // "Software\\Tev" is the beginning of an existing path as text but no key of its own, so
        // paths have to match by whole parts.
        QCOMPARE(registry.WriteRegistryValue(machine, QStringLiteral("Software\\Tev"),
                                             QStringLiteral("A"), 1, false),
                 RegistryKeyNotFound);
    }

    void unstorableTextIsRefused()
    {
        Registry registry(m_path);
        registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("Name"), QStringLiteral("a"),
                                    true);
        const QByteArray before = fileBytes(m_path);
        // A value takes one line of the file, so a text with a line break is refused, and the old
        // value must remain byte for byte.
        QCOMPARE(registry.WriteRegistryValue(machine, tevoxKey, QStringLiteral("Name"),
                                             QStringLiteral("two\nlines"), true),
                 RegistryWriteFault);
        QCOMPARE(fileBytes(m_path), before);
    }

    void subkeysInNameOrder()
    {
        // DBox occurs twice, once only as the parent of Info and once in lower case, and must be
        // listed once. SettingsOld and the HKEY_CURRENT_USER key must not slip in by a similar
        // path.
        writeFile(m_path, "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\zEncoder]\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\DBox\\Info]\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\aufnahme]\r\n"
                          "[hkey_local_machine\\software\\tevox\\settings\\dbox]\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\SettingsOld\\Misc]\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Tevox\\Settings\\Bitrate]\r\n"
                          "[HKEY_CURRENT_USER\\Software\\Tevox\\Settings\\User]\r\n");
        const Registry registry(m_path);
        QCOMPARE(names(registry.EnumRegistryKeys(machine,
                                                 QStringLiteral("Software\\Tevox\\Settings\\"))),
                 QStringList({"aufnahme", "Bitrate", "DBox", "zEncoder"}));
        // Settings has no header of its own and is listed because keys lie below it.
        QCOMPARE(names(registry.EnumRegistryKeys(machine, tevoxKey)),
                 QStringList({"Settings", "SettingsOld"}));
        QCOMPARE(names(registry.EnumRegistryKeys(
                     machine, QStringLiteral("Software\\Tevox\\Settings\\DBox\\"))),
                 QStringList({"Info"}));
        QVERIFY(
            registry
                .EnumRegistryKeys(machine, QStringLiteral("Software\\Tevox\\Settings\\Bitrate\\"))
                .isEmpty());
    }

    void locationFromEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QCOMPARE(Registry::defaultFilePath(), m_dir.filePath(QStringLiteral("Tevox/registry.ini")));
        // Set before the first call of instance() in this program; the path given here is used as
        // it stands, while XDG_CONFIG_HOME above only names the folder that Tevox/registry.ini
        // goes into.
        qputenv("TEVOX_REGISTRY", m_path.toUtf8());
        QCOMPARE(Registry::instance().filePath(), m_path);
        // Two calls must give the same object, not merely two objects on the same file.
        QCOMPARE(&Registry::instance(), &Registry::instance());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "TestRegistry.moc"
