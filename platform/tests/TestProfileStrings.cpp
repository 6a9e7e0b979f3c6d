/*
 * Drives the profile string functions against a real INI file in a temporary folder and compares
 * their results and the file's bytes. A row of calls_data holds the file before, a list of
 * ProfileCall values and the file after. calls() writes the first, sends the calls in order
 * through run(), which turns a result into text, and then compares the texts and the bytes. init()
 * deletes the file first, so a row starts without one unless it brings its own bytes. Two further
 * tests cover a folder that does not exist and the replacement of the file on disk.
 */
#include "platform/ProfileStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// One call of the module and what it must give, rendered as text so that a table row can
// compare all its calls at once.
struct ProfileCall
{
    enum class Op
    {
        Read,
        Write,
        SectionNames,
        KeyNames
    };

    Op op = Op::Read;
    QString section;
    // Without a key, a write removes the whole section; a read must have one, since run()
    // dereferences it unchecked.
    std::optional<QString> key;
    std::optional<QString> value; // the value written, or the default of a read
    QString expected;             // read value, "true"/"false", or names joined by '|'
};

// No row stores the text "def", so getting it back shows that the lookup found nothing.
ProfileCall read(const QString& section, const QString& key, const QString& expected,
                 const QString& defaultValue = QStringLiteral("def"))
{
    return {ProfileCall::Op::Read, section, key, defaultValue, expected};
}

// Here expected is the returned success flag, not file content; deleting something that is not
// there also counts as success.
ProfileCall write(const QString& section, const std::optional<QString>& key,
                  const std::optional<QString>& value, bool expected = true)
{
    return {ProfileCall::Op::Write, section, key, value,
            expected ? QStringLiteral("true") : QStringLiteral("false")};
}

// A missing value deletes the key, while an empty string keeps it as "key=".
ProfileCall removeKey(const QString& section, const QString& key)
{
    return write(section, key, std::nullopt);
}

ProfileCall removeSection(const QString& section)
{
    return write(section, std::nullopt, std::nullopt);
}

// An empty expected text stands for no sections at all; a section with an empty name shows up only
// through the separator, as in "|S".
ProfileCall sectionNames(const QString& expected)
{
    return {ProfileCall::Op::SectionNames, {}, {}, {}, expected};
}

ProfileCall keyNames(const QString& section, const QString& expected)
{
    return {ProfileCall::Op::KeyNames, section, {}, {}, expected};
}

// Turns the three result types (string, bool, list) into one QString, so that calls() can collect
// them in a single list.
QString run(const ProfileCall& call, const QString& path)
{
    switch (call.op) {
    case ProfileCall::Op::Read:
        return getPrivateProfileString(call.section, *call.key, *call.value, path);
    case ProfileCall::Op::Write:
        return writePrivateProfileString(call.section, call.key, call.value, path)
                   ? QStringLiteral("true")
                   : QStringLiteral("false");
    case ProfileCall::Op::SectionNames:
        return profileSectionNames(path).join(u'|');
    case ProfileCall::Op::KeyNames:
        return profileKeyNames(call.section, path).join(u'|');
    }
    // Reached only if op holds none of the enumerators; the switch has no default, which lets the
    // compiler warn when a new one is not handled.
    return {};
}

// File bytes with embedded NULs kept.
template <qsizetype N> QByteArray bytes(const char (&text)[N])
{
    // N counts the literal's closing NUL, hence N - 1. Passing the length keeps QByteArray from
    // stopping at the first NUL, and bytes("") is empty but not null, which calls() takes as an
    // existing empty file.
    return QByteArray(text, N - 1);
}

// A null array, told apart from an empty one by isNull(): as "before" it means create no file, as
// "after" it means none may exist.
const QByteArray noFile;

const QByteArray f1 = bytes("[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n"
                            "[section2]\r\n");
// Both the result of the row that builds a file by five writes and the starting point of the
// deletion rows, so changing it affects them together.
const QByteArray builtUp = bytes("[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n"
                                 "[App2]\r\nkey4=string4\r\n[App3]\r\nkey5=string5\r\n");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : noFile;
}

// Returns void because QVERIFY and QCOMPARE leave the function with a plain return on failure.
void createFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Opened without QIODevice::Text, so the line ends reach the disk exactly as the row gives
    // them.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

// Lets the list travel through a QTest column; the macro has to stand outside the unnamed
// namespace and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(QList<ProfileCall>)

class TestProfileStrings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString iniPath() const { return m_dir.filePath(QStringLiteral("test.ini")); }

private slots:
    // QTest runs this before each data row too, so no row sees the file of the one before. The
    // result of remove() is ignored because the file may not exist.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(iniPath());
    }

    void calls_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QList<ProfileCall>>("calls");
        QTest::addColumn<QByteArray>("after");

        // Changes a copy of f1, so that lone CRs are the only line ends.
        QByteArray crOnly = f1;
        crOnly.replace("\r\n", "\r");

        // Reading: the file must come out untouched.
        QTest::newRow("CRLF, quotes removed")
            << f1 << QList{read("section1", "name1", "val1"), read("section1", "name2", "val2")}
            << f1;
        QTest::newRow("CR only") << crOnly
                                 << QList{read("section1", "name2", "val2"),
                                          read("section1", "name4", "a")}
                                 << crOnly;
        QTest::newRow("LF only, names ignore case")
            << bytes("[Test]\nProfileInt=123\n") << QList{read("TEST", "profileint", "123")}
            << bytes("[Test]\nProfileInt=123\n");
        QTest::newRow("mixed case lookup") << f1 << QList{read("SECTION1", "NaMe1", "val1")} << f1;
        // Blanks go first, then the quotes: what is left between the quotes keeps its three blanks
        // on either side.
        QTest::newRow("quotes keep inner blanks")
            << bytes("[S]\r\nk=  \"   v   \"  \r\n") << QList{read("S", "k", "   v   ")}
            << bytes("[S]\r\nk=  \"   v   \"  \r\n");
        // a keeps both marks because they differ, b loses only the single quotes and keeps the
        // double ones inside, and c is one character, which cannot be a pair.
        QTest::newRow("only a matching outer pair of quotes goes")
            << bytes("[S]\r\na=\"v'\r\nb='\"v\"'\r\nc=\"\r\n")
            << QList{read("S", "a", "\"v'"), read("S", "b", "\"v\""), read("S", "c", "\"")}
            << bytes("[S]\r\na=\"v'\r\nb='\"v\"'\r\nc=\"\r\n");
        QTest::newRow("blanks around key and value")
            << bytes("[S]\r\n \t key \v= \t value \t\r\n") << QList{read("S", "key", "value")}
            << bytes("[S]\r\n \t key \v= \t value \t\r\n");
        QTest::newRow("blanks around the header")
            << bytes(" [ S ]  \r\nk=v\r\n") << QList{read("S", "k", "v")}
            << bytes(" [ S ]  \r\nk=v\r\n");
        // Names passed by the caller lose spaces only, so "\tS" finds nothing, whereas the row on
        // blanks around key and value shows tabs in the file being dropped as well.
        QTest::newRow("spaces around names ignored, tabs not")
            << bytes("[S]\r\nk=v\r\n")
            << QList{read(" S ", " k ", "v"), read("\tS", "k", "def"), read("S", "k\t", "def")}
            << bytes("[S]\r\nk=v\r\n");
        // A semicolon makes a comment only at the start of a line; in "x=;y" it belongs to the
        // value.
        QTest::newRow("semicolon lines are comments, hash is not")
            << bytes("[S]\r\n;k=v\r\n #j=w\r\nx=;y\r\n")
            << QList{read("S", ";k", "def"), read("S", "#j", "w"), read("S", "x", ";y")}
            << bytes("[S]\r\n;k=v\r\n #j=w\r\nx=;y\r\n");
        // "name2=" is a key with an empty value, so the default is not used; "name3" has no equals
        // sign, is no key and is missing from the key names too.
        QTest::newRow("empty value, line without equals sign")
            << bytes("[s]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n")
            << QList{read("s", "name2", ""), read("s", "name3", "def"),
                     keyNames("S", "name1|name2|name4")}
            << bytes("[s]\r\nname1=val1\r\nname2=\r\nname3\r\nname4=val4\r\n");
        // [s] repeats [S] when case is ignored, so its j cannot be reached, and K=2 hides behind
        // k=1.
        QTest::newRow("first key and first section win")
            << bytes("[S]\r\nk=1\r\nK=2\r\n[s]\r\nj=3\r\n")
            << QList{read("S", "k", "1"), read("S", "j", "def"), keyNames("S", "k"),
                     sectionNames("S")}
            << bytes("[S]\r\nk=1\r\nK=2\r\n[s]\r\nj=3\r\n");
        QTest::newRow("missing file")
            << noFile << QList{read("S", "k", "def"), sectionNames(""), keyNames("S", "")}
            << noFile;
        QTest::newRow("default returned exactly as given")
            << f1
            << QList{read("x", "y", "default  ", "default  "), read("x", "y", "   d   ", "   d   "),
                     read("x", "y", "\td\t", "\td\t"),         read("section1", "y", " ", " "),
                     read("section1", "y", "1 ", "1 "),        read("section1", "y", "", "")}
            << f1;
        // A header ends at its first closing bracket: "[T]x]" is section T, and the k=v behind [S]
        // is not taken as a key.
        QTest::newRow("text after the header ignored")
            << bytes("[S]k=v\r\n[T]x]\r\nk=v\r\n")
            << QList{read("S", "k", "def"), read("T", "k", "v"), read("T]x", "k", "def")}
            << bytes("[S]k=v\r\n[T]x]\r\nk=v\r\n");
        QTest::newRow("header without closing bracket")
            << bytes("[S   \r\nk=v\r\n") << QList{read("S", "k", "v")} << bytes("[S   \r\nk=v\r\n");
        // "[]" opens a section with an empty name, so reading from "" gives v1 and not the v0
        // above it.
        QTest::newRow("lines before the first section unreachable")
            << bytes("k=v0\r\n[]\r\nk=v1\r\n[S]\r\n")
            << QList{read("", "k", "v1"), read("S", "k", "def"), sectionNames("|S")}
            << bytes("k=v0\r\n[]\r\nk=v1\r\n[S]\r\n");
        // With the mark in front, the first line does not begin with a bracket and is no header,
        // so S1 is not found while S2 is.
        QTest::newRow("byte order mark is part of the first line")
            << bytes("\xEF\xBB\xBF[S1]\r\nk1=v1\r\n[S2]\r\nk2=v2\r\n")
            << QList{read("S1", "k1", "def"), read("S2", "k2", "v2")}
            << bytes("\xEF\xBB\xBF[S1]\r\nk1=v1\r\n[S2]\r\nk2=v2\r\n");
        // The bytes E2 9D A4 come back as three characters, not as one decoded from UTF-8, and the
        // key byte 80 is the euro sign. Finding the section with a small ä shows that case is
        // ignored beyond ASCII.
        QTest::newRow("bytes pass through the code page")
            << bytes("[S]\r\nk=\xE2\x9D\xA4\xA7\r\n[\xC4rger]\r\n\x80=\xFC\r\n")
            << QList{read("S", "k", QStringLiteral("\u00E2\u009D\u00A4\u00A7")),
                     read(QStringLiteral("\u00E4RGER"), QStringLiteral("\u20AC"),
                          QStringLiteral("\u00FC"))}
            << bytes("[S]\r\nk=\xE2\x9D\xA4\xA7\r\n[\xC4rger]\r\n\x80=\xFC\r\n");
        QTest::newRow("section names in file order, each once")
            << bytes("[B]\r\n;[c]\r\n[a]\r\nx=1\r\n[b]\r\n") << QList{sectionNames("B|a")}
            << bytes("[B]\r\n;[c]\r\n[a]\r\nx=1\r\n[b]\r\n");

        // Writing.
        QTest::newRow("missing file created")
            << noFile << QList{write("App", "key", "")} << bytes("[App]\r\nkey=\r\n");
        // The first write to a section adds its header; later ones find it and append below the
        // last key.
        QTest::newRow("keys in call order, sections at the end")
            << bytes("")
            << QList{write("App1", "key1", "string1"), write("App1", "key2", "string2"),
                     write("App1", "key3", "string3"), write("App2", "key4", "string4"),
                     write("App3", "key5", "string5")}
            << builtUp;
        // The second removal finds key2 already gone, changes nothing and still succeeds.
        QTest::newRow("delete a key")
            << builtUp << QList{removeKey("App1", "key2"), removeKey("app1", "KEY2")}
            << bytes("[App1]\r\nkey1=string1\r\nkey3=string3\r\n[App2]\r\nkey4=string4\r\n"
                     "[App3]\r\nkey5=string5\r\n");
        QTest::newRow("delete a section; the last key leaves its header")
            << builtUp
            << QList{removeSection("App2"), removeKey("App3", "key5"), removeSection("none"),
                     removeKey("none", "key1")}
            << bytes("[App1]\r\nkey1=string1\r\nkey2=string2\r\nkey3=string3\r\n[App3]\r\n");
        QTest::newRow("deleting from a missing file creates nothing")
            << noFile << QList{removeKey("S", "k"), removeSection("S")} << noFile;
        // z and y are new and go behind a in call order; b and a keep their lines and only lose
        // their values.
        QTest::newRow("new keys after the last key, existing ones in place")
            << bytes("[S]\r\nb=value\r\na=value\r\n")
            << QList{write("S", "z", ""), write("S", "b", ""), write("S", "y", ""),
                     write("S", "a", "")}
            << bytes("[S]\r\nb=\r\na=\r\nz=\r\ny=\r\n");
        // The header and key stay spelled as in the file, not as in the call, and the rewritten
        // last line gains the line end it lacked.
        QTest::newRow("rewrite keeps the file's spelling and ends the last line")
            << bytes("[SectionName]\r\nTestKey=TestValue")
            << QList{write("SECTIONNAME", "TESTKEY", "TestValue2")}
            << bytes("[SectionName]\r\nTestKey=TestValue2\r\n");
        QTest::newRow("comments keep their places")
            << bytes(";c0\r\n[S]\r\n;c1\r\nb=value\r\n;c2\r\na=value\r\n")
            << QList{write("S", "z", ""), write("S", "y", ""), write("S", "a", ""),
                     write("S", "b", "")}
            << bytes(";c0\r\n[S]\r\n;c1\r\nb=\r\n;c2\r\na=\r\nz=\r\ny=\r\n");
        // The text has no line end, so one is added before the new header; without it "[section1]"
        // would continue the old line.
        QTest::newRow("bytes before the first section kept")
            << bytes("Data \0 before \0 first \0 section")
            << QList{write("section1", "key1", "string1")}
            << bytes("Data \0 before \0 first \0 section\r\n[section1]\r\nkey1=string1\r\n");
        // " \t k = old " is replaced as a whole by "k=new" but keeps its LF. The last line is not
        // rewritten and so stays without a line end.
        QTest::newRow("rewrite touches only its line")
            << bytes("; head\n[S]\n \t k = old \n\n[T]\r\nk=x")
            << QList{write("s", "K", "new"), read("T", "k", "x")}
            << bytes("; head\n[S]\nk=new\n\n[T]\r\nk=x");
        QTest::newRow("new key before the blank lines ending a section")
            << bytes("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n") << QList{write("A", "c", "3")}
            << bytes("[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n");
        QTest::newRow("new key in sections without keys")
            << bytes("[A]\r\n[B]") << QList{write("a", "k", "1"), write("b", "k", "2")}
            << bytes("[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
        QTest::newRow("first of two sections written")
            << bytes("[S]\r\nk=1\r\n[s]\r\nk=2\r\n")
            << QList{write("S", "k", "3"), write("S", "j", "4")}
            << bytes("[S]\r\nk=3\r\nj=4\r\n[s]\r\nk=2\r\n");
        // The final CR already ends the last line, so no extra break is added; the new lines
        // themselves use CRLF.
        QTest::newRow("new section after a CR-only file")
            << bytes("[A]\ra=1\r") << QList{write("B", "b", "2")}
            << bytes("[A]\ra=1\r[B]\r\nb=2\r\n");
        // The file keeps the blanks around the value, but reading strips them, so " value " comes
        // back as "value". Quotes are the way to keep them, as the next row shows.
        QTest::newRow("names trimmed of spaces, value written as given")
            << noFile << QList{write(" sec ", " key ", " value "), read("sec", "key", "value")}
            << bytes("[sec]\r\nkey= value \r\n");
        QTest::newRow("quoted value keeps its blanks")
            << noFile << QList{write("S", "k", "\" 1 \""), read("S", "k", " 1 ")}
            << bytes("[S]\r\nk=\" 1 \"\r\n");
        QTest::newRow("keys with blanks round-trip")
            << noFile
            << QList{write("Options", "DVD2SVCD INI File", "C:\\x.ini"),
                     write("Options", "CDSize 1", "700"),
                     read("options", "dvd2svcd ini file", "C:\\x.ini"),
                     read("OPTIONS", "cdsize 1", "700"),
                     keyNames("options", "DVD2SVCD INI File|CDSize 1")}
            << bytes("[Options]\r\nDVD2SVCD INI File=C:\\x.ini\r\nCDSize 1=700\r\n");
        QTest::newRow("key with blanks rewritten in place")
            << bytes("[Options]\r\nCDSize 1 = 700\r\nCDSize 2 = 800\r\n")
            << QList{write("options", "CDSIZE 1", "650"), read("Options", "CDSize 1", "650")}
            << bytes("[Options]\r\nCDSize 1=650\r\nCDSize 2 = 800\r\n");
        // The Cyrillic letter has no place in the code page and is stored as "?"; the write
        // reports success all the same.
        QTest::newRow("text written in the code page")
            << noFile
            << QList{write("S", "k", QStringLiteral("\u00A7\u20AC")),
                     write("S", "j", QStringLiteral("\u0416")),
                     read("S", "k", QStringLiteral("\u00A7\u20AC"))}
            << bytes("[S]\r\nk=\xA7\x80\r\nj=?\r\n");
        // Each refused text would be read as something else: a line break in the value starts a
        // new line, "a=b" splits at the equals sign, ";c" is a comment, "[T" a header, "S]x" ends
        // at the bracket, and the tab would be stripped.
        QTest::newRow("names and values that would not read back refused")
            << bytes("[S]\r\nk=v\r\n")
            << QList{write("S", "k", "a\r\n[X]", false), write("S", "a=b", "v", false),
                     write("S", ";c", "v", false),       write("S", "[T", "v", false),
                     write("S]x", "k", "v", false),      write("S\nT", "k", "v", false),
                     write("\tS", "k", "v", false),      read("S", "k", "v")}
            << bytes("[S]\r\nk=v\r\n");
    }

    void calls()
    {
        QFETCH(QByteArray, before);
        QFETCH(QList<ProfileCall>, calls);
        QFETCH(QByteArray, after);

        // isNull() and not isEmpty(): a row may ask for a file of zero bytes.
        if (!before.isNull())
            createFile(iniPath(), before);
        QStringList actual;
        QStringList expected;
        for (const ProfileCall& call : calls) {
            // The calls share one file, so a read later in the list sees what an earlier write
            // left.
            actual.append(run(call, iniPath()));
            expected.append(call.expected);
        }
        QCOMPARE(actual, expected);
        QCOMPARE(fileBytes(iniPath()), after);
        // QByteArray compares null and empty as equal, so the line above cannot tell a missing
        // file from an empty one; this one does.
        QCOMPARE(fileBytes(iniPath()).isNull(), after.isNull());
    }

    void missingFolderFails()
    {
        const QString folder = m_dir.filePath(QStringLiteral("missing"));
        const QString path = folder + QStringLiteral("/test.ini");
        QVERIFY(!writePrivateProfileString("S", "k", "v", path));
        // Even a deletion, which succeeds when only the file is missing, fails when its folder is.
        QVERIFY(!writePrivateProfileString("S", "k", std::nullopt, path));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The file is replaced through a temporary beside it: nothing may be left over, and the
    // replacement must keep the original's permissions.
    void replacementKeepsPermissionsAndLeavesNothingBehind()
    {
        createFile(iniPath(), bytes("[S]\r\nk=v\r\n"));
        const QFileDevice::Permissions permissions =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(iniPath(), permissions));

        // Two writes of different kinds, a changed value and an appended section, so that both are
        // seen to keep the permissions.
        QVERIFY(writePrivateProfileString("S", "k", "w", iniPath()));
        QVERIFY(writePrivateProfileString("T", "k", "x", iniPath()));

        const QFileDevice::Permissions ownerGroupOther(0x7077); // without the "current user" bits
        // permissions() also reports the current user's own rights: 0x6640 masked with 0x7077
        // leaves 0x6040, the three flags set above.
        QCOMPARE(QFile::permissions(iniPath()) & ownerGroupOther, permissions);
        // Hidden files are listed as well, so a leftover temporary whose name starts with a dot
        // would show up.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("test.ini")});
        QCOMPARE(fileBytes(iniPath()), bytes("[S]\r\nk=w\r\n[T]\r\nk=x\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestProfileStrings)
#include "TestProfileStrings.moc"
