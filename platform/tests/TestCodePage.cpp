/*
 * Pins down the conversion between QString and Windows-1252 bytes: all 256 byte values survive a
 * round trip, chosen characters have their exact codes in both directions, and text outside the
 * code page turns into question marks. Each _data slot supplies the rows for the test whose name
 * it extends.
 */
#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray bytes;
        for (int value = 0; value <= 0xFF; ++value)
            bytes.append(static_cast<char>(value));
        const QString text = fromAnsi(bytes);
        // One UTF-16 unit per byte; the round trip alone would also pass if a byte became several
        // units.
        QCOMPARE(text.size(), 256);
        QCOMPARE(toAnsi(text), bytes);
    }

    void mapsToWindows1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The explicit length of 6 keeps the trailing NUL; without it QByteArray would stop there
        // and hold 5 bytes.
        QTest::newRow("ascii and NUL")
            << QStringLiteral("a=1\r\n") + QChar(0) << QByteArray("a=1\r\n\0", 6);
        QTest::newRow("euro") << QStringLiteral("\u20AC") << QByteArray("\x80");
        QTest::newRow("umlauts") << QStringLiteral("\u00E4\u00F6\u00FC\u00DF\u00C4\u00D6\u00DC")
                                 << QByteArray("\xE4\xF6\xFC\xDF\xC4\xD6\xDC");
        QTest::newRow("typographic quotes and dashes")
            << QStringLiteral("\u201E\u201C\u2013\u2014\u2026")
            << QByteArray("\x84\x93\x96\x97\x85");
        QTest::newRow("0x9F is Y diaeresis") << QStringLiteral("\u0178") << QByteArray("\x9F");
        QTest::newRow("undefined bytes are C1 controls")
            << QStringLiteral("\u0081\u008D\u008F\u0090\u009D")
            << QByteArray("\x81\x8D\x8F\x90\x9D");
        QTest::newRow("Latin-1 upper half")
            << QStringLiteral("\u00A0\u00A7\u00FF") << QByteArray("\xA0\xA7\xFF");
    }

    void mapsToWindows1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toAnsi(text), bytes);
        QCOMPARE(fromAnsi(bytes), text);
    }

    void unmappableBecomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // C1 controls that 1252 fills with printable characters are not in the code page.
        QTest::newRow("C1 control 0x80") << QStringLiteral("a\u0080b") << QByteArray("a?b");
        QTest::newRow("Cyrillic") << QStringLiteral("\u0416x") << QByteArray("?x");
        // In UTF-16 this character is a surrogate pair, and the two units together must give one
        // question mark, not two.
        QTest::newRow("beyond the BMP is one character")
            << QStringLiteral("<\U0001F600>") << QByteArray("<?>");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }

    void unmappableBecomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Only this direction is compared, since a question mark does not lead back to the
        // character it replaced.
        QCOMPARE(toAnsi(text), bytes);
    }
};

QTEST_GUILESS_MAIN(TestCodePage)
#include "TestCodePage.moc"
