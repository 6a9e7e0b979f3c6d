/*
 * Checks how received bytes are sorted into record, stop or no command, and how text is cut to one
 * printable line. Each table row goes through decode() and then kindOf(), so it can hold raw bytes
 * in any encoding. In well-formed XML the command element decides, while in broken text the
 * markers themselves count.
 */
#include "ReceiverCommandTexts.h"
#include "TevoxEngine/ReceiverCommand.h"

#include <QTest>

using ReceiverCommand::Kind;

// Lets Qt Test store the enum in a data column and fetch it again.
Q_DECLARE_METATYPE(ReceiverCommand::Kind)

namespace {

// The 2002-10 … 2004-02 firmware: iso-8859-1, four blanks, <audio> never closed, no escaping.
const QByteArray oldFirmwareRecord =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n\n<neutrino commandversion=\"1\">\n"
    "    <record command=\"record\">\n        <channelname>Das Erste</channelname>\n"
    "        <epgtitle>Tom & Jerry</epgtitle>\n        <onidsid>1</onidsid>\n"
    "        <epgid>2</epgid>\n        <videopid>101</videopid>\n"
    "        <audiopids selected=\"102\">\n            <audio pid=\"102\" name=\"Deutsch\">\n"
    "        </audiopids>\n    </record>\n</neutrino>\n";

} // namespace

class TestReceiverCommand : public QObject
{
    Q_OBJECT

private slots:
    void kindOf_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<Kind>("kind");
        const QByteArray record = recordCommandText();
        const QByteArray stop = stopCommandText();
        QTest::newRow("record") << record << Kind::Record;
        QTest::newRow("stop") << stop << Kind::Stop;
        // This row and the next put the other command's marker into ordinary text, where it must
        // not count.
        QTest::newRow("stop whose title holds the record marker")
            << stopCommandText("Sag command=\"record\" und los") << Kind::Stop;
        QTest::newRow("record whose info holds the stop marker")
            << QByteArray(record).replace("Nachrichten", "command=\"stop\"") << Kind::Record;
        // The bare ampersand and the open audio tags make this invalid XML, yet it must still
        // start a recording.
        QTest::newRow("old firmware with unclosed tags") << oldFirmwareRecord << Kind::Record;
        QTest::newRow("cut off before the record element, marker in the rest")
            << QByteArray("<neutrino><<record command=\"stop\">") << Kind::Stop;
        // With both markers in unparsable text, record wins although stop comes first.
        QTest::newRow("broken text with both markers")
            << QByteArray("<a command=\"stop\" command=\"record\"") << Kind::Record;
        // The command is compared with case.
        QTest::newRow("command in capitals")
            << QByteArray(record).replace("command=\"record\"", "command=\"RECORD\"") << Kind::None;
        QTest::newRow("well-formed, marker only in a comment")
            << QByteArray("<neutrino><!-- command=\"record\" --></neutrino>") << Kind::None;
        QTest::newRow("other command")
            << QByteArray(stop).replace("command=\"stop\"", "command=\"pause\"") << Kind::None;
        // The length is given because the first byte is zero and would otherwise end the array at
        // once.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x80", 5) << Kind::None;
        QTest::newRow("nothing") << QByteArray() << Kind::None;
    }
    void kindOf()
    {
        QFETCH(QByteArray, received);
        QFETCH(Kind, kind);
        QCOMPARE(ReceiverCommand::kindOf(ReceiverCommand::decode(received)), kind);
    }

    void shortenedIsOneCleanLine()
    {
        // Each control character becomes one question mark; the printable rest of the escape
        // sequence stays.
        QCOMPARE(ReceiverCommand::shortened(QStringLiteral("a\nb\x1b[31mc\td"), 60),
                 QStringLiteral("a?b?[31mc?d"));
        // The limit does not count the ellipsis: 70 letters become 60 plus the sign, 61
        // characters.
        QCOMPARE(ReceiverCommand::shortened(QString(70, u'x'), 60),
                 QString(60, u'x') + QStringLiteral("…"));
    }
};

QTEST_GUILESS_MAIN(TestReceiverCommand)
#include "TestReceiverCommand.moc"
