/*
 * Checks the contents reader with small page bodies. Each data row pairs a body with the outline
 * expected from it; the test writes the body into a fixture folder as the contents page, reads it
 * and compares the flattened lines. Flattening lets one comparison cover titles, links, order and
 * depth.
 */
#include "HelpFolderFixture.h"
#include "components/HelpViewer/HelpContents.h"

#include <QTest>

namespace {

// "depth title -> link" for every entry, in order.
QStringList outline(const QList<HelpTopic>& topics, int depth = 0)
{
    QStringList lines;
    for (const HelpTopic& topic : topics) {
        // Title and link are filled in by one call, so a "%3" within a title would not be taken
        // for the link's place.
        lines << QStringLiteral("%1 %2 -> %3").arg(depth).arg(topic.title, topic.link);
        lines += outline(topic.children, depth + 1);
    }
    return lines;
}

} // namespace

class TestHelpContents : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nested lists")
            << QByteArray("<ul><li><a href=\"a.html\">A</a>"
                          "<ul><li><a href=\"a.html#x\">X</a></li>"
                          "<li><a href=\"a.html#y\">Y</a></li></ul>"
                          "</li><li><a href=\"b.html\">B</a></li></ul>")
            << QStringList{"0 A -> a.html", "1 X -> a.html#x", "1 Y -> a.html#y", "0 B -> b.html"};
        // The line break and the two spaces behind it come out as a single space, and the text
        // inside the bold tag stays.
        QTest::newRow("title with markup and line breaks")
            << QByteArray("<ul><li><a href=\"a.html\">Den <b>Receiver</b>\n  einrichten</a>"
                          "</li></ul>")
            << QStringList{"0 Den Receiver einrichten -> a.html"};
        // The first item has no link and is dropped; the second keeps its link and loses the text
        // around it.
        QTest::newRow("text and items without a link are left out")
            << QByteArray("<p>Vorwort</p><ul><li>ohne Link</li><li>Text <a href=\"c.html\">"
                          "C</a> danach</li></ul>")
            << QStringList{"0 C -> c.html"};
        QTest::newRow("only the first list is the contents")
            << QByteArray("<ul><li><a href=\"a.html\">A</a></li></ul>"
                          "<ul><li><a href=\"z.html\">Z</a></li></ul>")
            << QStringList{"0 A -> a.html"};
        // Entry A has been read by the time the wrong end tag turns up; the result must still be
        // empty, not a part of the list.
        QTest::newRow("not well-formed")
            << QByteArray("<ul><li><a href=\"a.html\">A</ul>") << QStringList{};
    }
    void read()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        HelpFolderFixture help;
        help.write("contents.html", HelpFolderFixture::page("Inhalt", body));
        QCOMPARE(outline(HelpContents::read(help.filePath("contents.html"))), expected);
    }

    void missingFileGivesNoContents()
    {
        HelpFolderFixture help;
        QVERIFY(HelpContents::read(help.filePath("fehlt.html")).isEmpty());
    }
};

// The reader needs files and strings only, so no GUI application is started.
QTEST_GUILESS_MAIN(TestHelpContents)
#include "TestHelpContents.moc"
