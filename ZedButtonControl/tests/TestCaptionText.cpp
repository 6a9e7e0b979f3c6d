/*
 * Checks caption drawing by comparing images pixel by pixel: drawCaption paints a caption into a
 * small white image, and Qt's own drawText paints the expected text with the same font and box.
 * The shortening of lines is tested separately through ellipsizeLine, whose result then serves as
 * the expected text in the drawing cases. A mnemonic's underline is located from the pixels that
 * differ between two drawings.
 */
#include "ZedButtonControl/CaptionText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

const QRect box(0, 0, 70, 60);

// Built on each call and not as a global, since a QFont needs the application object. The pixel
// size keeps the widths independent of the screen resolution.
QFont captionFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

QImage blank()
{
    QImage image(box.size(), QImage::Format_RGB32);
    // A new QImage has undefined content; both drawings need the same background to compare equal.
    image.fill(Qt::white);
    return image;
}

QImage drawnCaption(const QString& caption, bool multiLine)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setFont(captionFont());
    drawCaption(painter, box, caption, multiLine);
    return image;
}

// What Qt draws for text with its own flags, as the reference.
QImage drawnText(const QString& text, int flags)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setFont(captionFont());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | flags, text);
    return image;
}

} // namespace

class TestCaptionText : public QObject
{
    Q_OBJECT

private slots:
    void ellipsizeLine_data();
    void ellipsizeLine();
    void drawsLikeReference_data();
    void drawsLikeReference();
    void mnemonicUnderlinesItsCharacter();
};

void TestCaptionText::ellipsizeLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");

    QTest::newRow("fits") << "OK" << 70 << false;
    QTest::newRow("too wide") << "Neuer Ordner anlegen" << 70 << true;
    // At width 1 nothing can be kept, so the result is the three dots alone although they are
    // wider than the limit.
    QTest::newRow("not even one letter fits") << "Neuer Ordner" << 1 << true;
}

void TestCaptionText::ellipsizeLine()
{
    QFETCH(QString, line);
    QFETCH(int, width);
    QFETCH(bool, cut);

    const QFontMetrics metrics(captionFont());
    // The leading :: picks the function under test; the test slot has the same name and would hide
    // it.
    const QString shown = ::ellipsizeLine(metrics, line, width);
    if (!cut) {
        QCOMPARE(shown, line);
        return;
    }
    QVERIFY(shown.endsWith(QStringLiteral("...")));
    const QString kept = shown.chopped(3);
    QVERIFY(line.startsWith(kept));
    // The width limit is waived when no letter is kept, because the dots stay even where they do
    // not fit.
    QVERIFY(kept.isEmpty() || metrics.horizontalAdvance(shown) <= width);
    // One character more would not have fitted.
    QVERIFY(metrics.horizontalAdvance(line.left(kept.size() + 1) + QStringLiteral("...")) > width);
}

void TestCaptionText::drawsLikeReference_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("referenceFlags");

    const QFontMetrics metrics(captionFont());
    const QString longLine = QStringLiteral("Neuer Ordner anlegen");
    // Comes from the function checked in ellipsizeLine(), so these rows test the drawing and not
    // the choice of the cut.
    const QString cut = ::ellipsizeLine(metrics, longLine, box.width());
    const int wrap = Qt::TextWordWrap;
    const int plain = 0;

    QTest::newRow("single line cut with ellipsis") << longLine << false << cut << plain;
    QTest::newRow("multi-line wraps") << longLine << true << longLine << wrap;
    QTest::newRow("double ampersand is one") << "A&&B" << false << "A&B" << plain;
    // "\r\n" counts as one break and a lone "\r" as another, so four lines are expected, with no
    // empty one between.
    QTest::newRow("line breaks without wrapping")
        << "Neuer\r\nOrdner\rhier\nda" << false << "Neuer\nOrdner\nhier\nda" << plain;
    QTest::newRow("each line cut on its own")
        << "OK\n" + longLine << false << "OK\n" + cut << plain;
    // Without its ampersand the caption equals longLine and is cut at the same place; the marked
    // letter lies beyond the cut, so no underline may remain.
    QTest::newRow("mnemonic cut off with its character")
        << "Neuer Ordner &anlegen" << false << cut << plain;
    QTest::newRow("mnemonic on a later line")
        << "OK\n&Abbrechen" << false << "OK\n&Abbrechen" << int(Qt::TextShowMnemonic);
    QTest::newRow("lone ampersand at the end shows nothing") << "OK&" << false << "OK" << plain;
}

void TestCaptionText::drawsLikeReference()
{
    QFETCH(QString, caption);
    QFETCH(bool, multiLine);
    QFETCH(QString, reference);
    QFETCH(int, referenceFlags);

    QCOMPARE(drawnCaption(caption, multiLine), drawnText(reference, referenceFlags));
}

void TestCaptionText::mnemonicUnderlinesItsCharacter()
{
    const QImage marked = drawnCaption(QStringLiteral("&OK"), false);
    const QImage unmarked = drawnCaption(QStringLiteral("OK"), false);
    const QFontMetrics metrics(captionFont());
    const int letterO = metrics.horizontalAdvance(u'O');

    // Grows to the bounding box of all differing pixels; it starts out null, and uniting it with
    // the first pixel gives that pixel.
    QRect difference;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != unmarked.pixel(x, y))
                difference |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!difference.isEmpty());
    // right() is the last column inside the box, so it must stay below the advance width of the O,
    // where the K begins.
    QVERIFY(difference.right() < letterO);             // under the O only
    QVERIFY(difference.top() >= metrics.ascent() - 1); // below the letters
}

QTEST_MAIN(TestCaptionText)
#include "TestCaptionText.moc"
