#include "app/core/status/HeadlessStatusView.h"

#include <QTest>

#include <cstdio>

namespace {

// Standard output stand-in: what was printed, as bytes.
class PrintedText
{
public:
    PrintedText() : m_file(std::tmpfile()) {}
    ~PrintedText() { std::fclose(m_file); }

    std::FILE* file() const { return m_file; }
    QByteArray text() const
    {
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[256];
        while (const size_t got = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(got));
        return bytes;
    }

private:
    std::FILE* m_file;
};

} // namespace

class TestHeadlessStatusView : public QObject
{
    Q_OBJECT

private slots:
    void receiverTextStaysOneCleanLine_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("plain") << "Tagesschau"
                               << QByteArray("Tevox - Tagesschau von ARD wird aufgenommen.\n");
        QTest::newRow("line break forging a line")
            << "Tagesschau\nTevox - verbunden mit 10.0.0.1"
            << QByteArray("Tevox - Tagesschau?Tevox - verbunden mit 10.0.0.1 von ARD wird \n");
        QTest::newRow("escape sequence")
            << "\x1b[2JNews" << QByteArray("Tevox - ?[2JNews von ARD wird aufgenommen.\n");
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
        HeadlessStatusView view(out.file());
        view.showTrayState("Streaming", "Tevox - " + title + " von ARD wird aufgenommen.");
        QCOMPARE(out.text(), printed);
    }

    void messagesBreakOnlyAtTheirOwnLineEnds()
    {
        PrintedText out;
        HeadlessStatusView view(out.file());
        view.appendMessages(
            "15.12.2026 08:00:00 Titel: A\nB\x07\r\n15.12.2026 08:00:01 Teil 1\r\n");
        view.showNotification(StatusView::Notice::Information, "Aufnahme beendet", "A\nB von ARD");
        HeadlessNotifier(out.file())
            .showMessage("Port\n4000", "Problem", UserNotifier::Icon::Critical);
        QCOMPARE(out.text(), QByteArray("15.12.2026 08:00:00 Titel: A?B?\n"
                                        "15.12.2026 08:00:01 Teil 1\n"
                                        "Aufnahme beendet: A?B von ARD\n"
                                        "Problem: Port?4000\n"));
    }

    // The tray state and the tooltip's free-space line, once per change: both are set again on
    // every refresh.
    void linesOnlyWhenTheyChange()
    {
        PrintedText out;
        HeadlessStatusView view(out.file());
        for (const char* text : {"41,5 GB, noch 41 h", "41,5 GB, noch 41 h", "", "41,4 GB"})
            view.showFreeSpace(text);
        for (const char* text :
             {"Tevox - DBox konnte nicht erreicht werden.",
              "Tevox - DBox konnte nicht erreicht werden.", "Tevox - verbunden mit 127.0.0.1",
              "Tevox - DBox konnte nicht erreicht werden."})
            view.showTrayState("", text);
        QCOMPARE(out.text(), QByteArray("Frei: 41,5 GB, noch 41 h\nFrei: 41,4 GB\n"
                                        "Tevox - DBox konnte nicht erreicht werden.\n"
                                        "Tevox - verbunden mit 127.0.0.1\n"
                                        "Tevox - DBox konnte nicht erreicht werden.\n"));
    }
};

QTEST_GUILESS_MAIN(TestHeadlessStatusView)
#include "TestHeadlessStatusView.moc"
