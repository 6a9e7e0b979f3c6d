/*
 * Checks what the program prints when it runs without a window: which line form the environment
 * selects, how one line is built, and what the status view, the notifier and the Qt message
 * handler write. Output goes to a temporary file that PrintedText owns and lends out, and is then
 * read back and compared as bytes. Journal lines begin with a priority and compare directly.
 * Terminal lines printed by the view or notifier carry the current time, so withoutStamps removes
 * it first.
 */
#include "EnvironmentVariable.h"
#include "app/core/status/HeadlessStatusView.h"
#include "app/core/status/QtMessageLines.h"

#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <optional>

// QTest's columns and QFETCH carry values as QVariant, which needs these types declared as
// metatypes, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(ConsoleLine::Form)
Q_DECLARE_METATYPE(StatusMessage)

namespace {

// Standard output stand-in: what was printed, as bytes.
class PrintedText
{
public:
    // The file from tmpfile() vanishes when the destructor closes it. The tests declare this
    // object before the views that write to it, so the views are destroyed first.
    PrintedText() : m_file(std::tmpfile()) {}
    ~PrintedText() { std::fclose(m_file); }

    std::FILE* file() const { return m_file; }
    QByteArray text() const
    {
        // A stream must be repositioned between writing and reading; rewind does so and also
        // writes out what is still buffered. Because reading starts at the beginning each time,
        // text() can be called repeatedly and returns everything printed so far.
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[256];
        // Appending by count instead of as a C string keeps a NUL byte visible, should one get
        // through to the output.
        while (const size_t got = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(got));
        return bytes;
    }

private:
    std::FILE* m_file;
};

// The time stamp a terminal line begins with, in the local zone with its offset.
const QRegularExpression
    TerminalStamp("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d) ");

// What was printed, with the time stamps a terminal line begins with left out.
QByteArray withoutStamps(const QByteArray& printed)
{
    // Splitting and joining at the same character keeps the final line end, as the last part is
    // then empty. The stamp's pattern is anchored, so it is removed only at the start of a line.
    QStringList lines = QString::fromUtf8(printed).split(u'\n');
    for (QString& line : lines)
        line.remove(TerminalStamp);
    return lines.join(u'\n').toUtf8();
}

} // namespace

class TestHeadlessStatusView : public QObject
{
    Q_OBJECT

private slots:
    // systemd sets one of these for what it starts; a shell or a cron job sets none.
    void formFollowsTheServiceManager_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<ConsoleLine::Form>("form");
        // The empty name makes the slot set no variable at all.
        QTest::newRow("terminal") << QByteArray() << QByteArray() << ConsoleLine::Form::Terminal;
        QTest::newRow("journal stream")
            << QByteArray("JOURNAL_STREAM") << QByteArray("8:123") << ConsoleLine::Form::Journal;
        QTest::newRow("notify socket")
            << QByteArray("NOTIFY_SOCKET") << QByteArray("/run/systemd/notify")
            << ConsoleLine::Form::Journal;
        QTest::newRow("invocation id")
            << QByteArray("INVOCATION_ID") << QByteArray("0b5d8a3c6e2f4d1e9a7b3c5d7e9f1a2b")
            << ConsoleLine::Form::Journal;
        // A variable that exists but is empty must not select the journal form.
        QTest::newRow("set but empty")
            << QByteArray("INVOCATION_ID") << QByteArray("") << ConsoleLine::Form::Terminal;
    }
    void formFollowsTheServiceManager()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(ConsoleLine::Form, form);
        // The test may itself be run by systemd, so all three variables are overridden before the
        // row's own one is set. The optional is declared last and therefore destroyed first, which
        // undoes the settings in reverse order.
        const EnvironmentVariable stream("JOURNAL_STREAM", {});
        const EnvironmentVariable socket("NOTIFY_SOCKET", {});
        const EnvironmentVariable invocation("INVOCATION_ID", {});
        std::optional<EnvironmentVariable> set;
        if (!name.isEmpty())
            set.emplace(name.constData(), value);
        QCOMPARE(ConsoleLine::formOfEnvironment(), form);
    }

    // The journal takes the priority from the prefix and adds the time itself; a terminal line
    // says its time, the engine's message the time it was made.
    void lineForm_data()
    {
        // In UTC this is 07:00:01, half an hour before now, and it has another offset. A line that
        // used the wrong one of the two times would therefore differ.
        const QDateTime made(QDate(2026, 12, 15), QTime(8, 0, 1), Qt::OffsetFromUTC, 3600);
        const QDateTime now(QDate(2026, 12, 15), QTime(7, 30), Qt::UTC);
        const QString longText = "Tevox - Aufnahme fehlgeschlagen: Der Aufnahmeordner "
                                 "/srv/aufnahmen/tagesschau/2026 kann nicht angelegt werden";
        QTest::addColumn<ConsoleLine::Form>("form");
        QTest::addColumn<StatusMessage>("message");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("line");
        QTest::newRow("journal error")
            << ConsoleLine::Form::Journal << StatusMessage{MessageLevel::Error, longText, {}} << now
            << "<3>" + longText;
        // The message has a time of its own, yet the journal line must not show it.
        QTest::newRow("journal warning")
            << ConsoleLine::Form::Journal
            << StatusMessage{MessageLevel::Warning, "Wenig Platz", made} << now << "<4>Wenig Platz";
        QTest::newRow("journal information")
            << ConsoleLine::Form::Journal
            << StatusMessage{MessageLevel::Information, "Teil 1", made} << now << "<6>Teil 1";
        QTest::newRow("terminal, the message's time")
            << ConsoleLine::Form::Terminal
            << StatusMessage{MessageLevel::Information, "Teil 1", made} << now
            << "2026-12-15T08:00:01+01:00 Teil 1";
        // A message without a time takes the time passed as now, written with Z because that one
        // is in UTC.
        QTest::newRow("terminal, the time of printing, never cut")
            << ConsoleLine::Form::Terminal << StatusMessage{MessageLevel::Error, longText, {}}
            << now << "2026-12-15T07:30:00Z " + longText;
        // The line feed and the escape character are each replaced by one question mark.
        QTest::newRow("control characters")
            << ConsoleLine::Form::Journal << StatusMessage{MessageLevel::Warning, "A\nB\x1b", {}}
            << now << "<4>A?B?";
    }
    void lineForm()
    {
        QFETCH(ConsoleLine::Form, form);
        QFETCH(StatusMessage, message);
        QFETCH(QDateTime, now);
        QFETCH(QString, line);
        QCOMPARE(ConsoleLine::text(form, message, now), line);
    }

    // Each thing the view prints has its level: the tray's problems and a receiver away are
    // warnings, a failed call of the program an error.
    void levelsInTheJournal()
    {
        // The view and the notifier write to the same stream, so the expected lines stand in the
        // order of the calls.
        PrintedText out;
        HeadlessStatusView view(out.file(), ConsoleLine::Form::Journal);
        view.showTrayState("Connected", "Tevox - verbunden mit 127.0.0.1");
        view.showTrayState("Disconnected", "Tevox - DBox konnte nicht erreicht werden.");
        view.showTrayState("Problem", "Tevox - Port 4000 ist belegt");
        view.appendMessage({MessageLevel::Information, "Teil 1", QDateTime::currentDateTime()});
        view.appendMessage({MessageLevel::Error, "Port 4000 ist belegt", {}});
        view.showNotification(StatusView::Notice::Information, "Aufnahme beendet", "A von ARD");
        view.showNotification(StatusView::Notice::Warning, "Wenig Speicherplatz", "1 GB");
        view.showFreeSpace("41,5 GB");
        HeadlessNotifier notifier(out.file(), ConsoleLine::Form::Journal);
        // The text comes first in the call and the title second, but the line puts the title in
        // front. A critical icon gives <3>, and no icon gives <4>, not <6>.
        notifier.showMessage("Port 4000", "Problem", UserNotifier::Icon::Critical);
        notifier.showMessage("Log-Datei", "Tevox", UserNotifier::Icon::None);
        QCOMPARE(out.text(), QByteArray("<6>Tevox - verbunden mit 127.0.0.1\n"
                                        "<4>Tevox - DBox konnte nicht erreicht werden.\n"
                                        "<4>Tevox - Port 4000 ist belegt\n"
                                        "<6>Teil 1\n"
                                        "<3>Port 4000 ist belegt\n"
                                        "<6>Aufnahme beendet: A von ARD\n"
                                        "<4>Wenig Speicherplatz: 1 GB\n"
                                        "<6>Frei: 41,5 GB\n"
                                        "<3>Problem: Port 4000\n"
                                        "<4>Tevox: Log-Datei\n"));
    }

    // Qt's own messages go to the journal with their level too; debug output is the only <7>.
    void qtMessagesCarryTheirLevel_data()
    {
        // There is no row for QtFatalMsg, since Qt ends the program after such a message.
        QTest::addColumn<QtMsgType>("type");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("debug") << QtDebugMsg << QByteArray("<7>Qt sagt: 1\n");
        QTest::newRow("info") << QtInfoMsg << QByteArray("<6>Qt sagt: 1\n");
        QTest::newRow("warning") << QtWarningMsg << QByteArray("<4>Qt sagt: 1\n");
        QTest::newRow("critical") << QtCriticalMsg << QByteArray("<3>Qt sagt: 1\n");
    }
    void qtMessagesCarryTheirLevel()
    {
        QFETCH(QtMsgType, type);
        QFETCH(QByteArray, printed);
        PrintedText out;
        // This replaces the handler for the whole process, and it writes to a file that lives only
        // as long as this slot.
        printQtMessagesAsLines(out.file(), ConsoleLine::Form::Journal);
        // Calling the logger directly also works where QT_NO_DEBUG_OUTPUT turns qDebug() into
        // nothing.
        const QMessageLogger logger;
        switch (type) {
        case QtDebugMsg:
            logger.debug("Qt sagt: %d", 1);
            break;
        case QtInfoMsg:
            logger.info("Qt sagt: %d", 1);
            break;
        case QtWarningMsg:
            logger.warning("Qt sagt: %d", 1);
            break;
        default:
            logger.critical("Qt sagt: %d", 1);
            break;
        }
        // Qt's default handler is put back before the comparison, because a failing QCOMPARE
        // returns at once and later messages would go to a closed file.
        qInstallMessageHandler(nullptr);
        QCOMPARE(out.text(), printed);
    }

    // A title is foreign text within a line of the program's own. Each control character in it
    // becomes one question mark; otherwise a line break could start a second line that reads like
    // a state report.
    void receiverTextStaysOneCleanLine_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("plain") << "Tagesschau"
                               << QByteArray("Tevox - Tagesschau von ARD wird aufgenommen.\n");
        QTest::newRow("line break forging a line")
            << "Tagesschau\nTevox - verbunden mit 10.0.0.1"
            << QByteArray("Tevox - Tagesschau?Tevox - verbunden mit 10.0.0.1 von ARD wird "
                          "aufgenommen.\n");
        // Only the escape character is replaced. What follows it is ordinary text and stays.
        QTest::newRow("escape sequence")
            << "\x1b[2JNews" << QByteArray("Tevox - ?[2JNews von ARD wird aufgenommen.\n");
        // The length of 5 is needed, as the text would otherwise end at the NUL, after "A".
        QTest::newRow("NUL and CR") << QString::fromUtf8("A\0B\rC", 5)
                                    << QByteArray("Tevox - A?B?C von ARD wird aufgenommen.\n");
        QTest::newRow("umlauts stay")
            << "Übermorgen" << QByteArray("Tevox - Übermorgen von ARD wird aufgenommen.\n");
    }
    void receiverTextStaysOneCleanLine()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, printed);
        PrintedText out;
        HeadlessStatusView view(out.file(), ConsoleLine::Form::Terminal);
        view.showTrayState("Streaming", "Tevox - " + title + " von ARD wird aufgenommen.");
        // The stamp is checked on its own, because withoutStamps leaves a line without one as it
        // is and the comparison would not notice.
        QVERIFY(QString::fromUtf8(out.text()).contains(TerminalStamp));
        QCOMPARE(withoutStamps(out.text()), printed);
    }

    // Three calls must give three lines, whichever part holds the line break: the message, the
    // notification's text or the notifier's text.
    void messagesBreakOnlyAtTheirOwnLineEnds()
    {
        PrintedText out;
        HeadlessStatusView view(out.file(), ConsoleLine::Form::Terminal);
        view.appendMessage({MessageLevel::Information, "Titel: A\nB\x07", {}});
        view.showNotification(StatusView::Notice::Information, "Aufnahme beendet", "A\nB von ARD");
        HeadlessNotifier(out.file(), ConsoleLine::Form::Terminal)
            .showMessage("Port\n4000", "Problem", UserNotifier::Icon::Critical);
        QCOMPARE(withoutStamps(out.text()), QByteArray("Titel: A?B?\n"
                                                       "Aufnahme beendet: A?B von ARD\n"
                                                       "Problem: Port?4000\n"));
    }

    // The tray state and the tooltip's free-space line, once per change: both are set again on
    // every refresh.
    void linesOnlyWhenTheyChange()
    {
        PrintedText out;
        HeadlessStatusView view(out.file(), ConsoleLine::Form::Journal);
        // The repeated text and the empty one print nothing, so four calls give two lines.
        for (const char* text : {"41,5 GB, noch 41 h", "41,5 GB, noch 41 h", "", "41,4 GB"})
            view.showFreeSpace(text);
        // Only the last text counts: the second call repeats it and is silent, while the fourth
        // prints the first text again because another came between. The state stays "Connected"
        // throughout, so the change of text alone causes a line, and the level remains <6>
        // whatever the words say.
        for (const char* text :
             {"Tevox - DBox konnte nicht erreicht werden.",
              "Tevox - DBox konnte nicht erreicht werden.", "Tevox - verbunden mit 127.0.0.1",
              "Tevox - DBox konnte nicht erreicht werden."})
            view.showTrayState("Connected", text);
        QCOMPARE(out.text(), QByteArray("<6>Frei: 41,5 GB, noch 41 h\n<6>Frei: 41,4 GB\n"
                                        "<6>Tevox - DBox konnte nicht erreicht werden.\n"
                                        "<6>Tevox - verbunden mit 127.0.0.1\n"
                                        "<6>Tevox - DBox konnte nicht erreicht werden.\n"));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessStatusView)
#include "TestHeadlessStatusView.moc"
