/*
 * Checks how a font is turned into the one used for drawing, on small images whose resolution is
 * set by hand so that the results do not depend on the screen. The height formula is tested first
 * by itself, then together with the rounding of the point size that SelectStdFont does before it.
 * The remaining cases cover which font attributes are taken over, the length limit of the face
 * name and the optional pen colour.
 */
#include "ZedButtonControl/basZedButton.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// A drawing surface with the given resolution, as a device context with LOGPIXELSY.
QImage deviceAt(int dotsPerInch)
{
    QImage device(4, 4, QImage::Format_RGB32);
    // Images store whole dots per metre: 96 / 0.0254 is 3779.5, stored as 3780, which reads back
    // as 96 dpi.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

} // namespace

class TestZedButtonFont : public QObject
{
    Q_OBJECT

private slots:
    void pointsToFontHeight_data();
    void pointsToFontHeight();
    void sizeIsRoundedToWholePointsHalfToEven_data();
    void sizeIsRoundedToWholePointsHalfToEven();
    void takesFaceWeightItalicButNoUnderlineOrStrikeOut();
    void faceNameKeepsAtMost31Characters();
    void colourIsSetOnlyWhenGiven();
};

void TestZedButtonFont::pointsToFontHeight_data()
{
    QTest::addColumn<int>("dotsPerInch");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("height");

    QTest::newRow("8 pt at 96 dpi: -9.667") << 96 << 8 << -10;
    QTest::newRow("10 pt at 96 dpi: -12.333") << 96 << 10 << -12;
    QTest::newRow("9 pt at 96 dpi: exact") << 96 << 9 << -11;
    QTest::newRow("8 pt at 120 dpi") << 120 << 8 << -12;
    // 3 * 84 / 72 is 3.5, so the value is exactly -2.5, and the even neighbour is -2. Rounding
    // halves away from zero would give -3.
    QTest::newRow("half goes to even, up: -2.5") << 84 << 3 << -2;
    QTest::newRow("half goes to even, down: -3.5") << 108 << 3 << -4;
    QTest::newRow("half goes to even: -6.5") << 108 << 5 << -6;
    // Zero points leave just the 1 of the formula, the one row with a positive height.
    QTest::newRow("no size") << 96 << 0 << 1;
}

void TestZedButtonFont::pointsToFontHeight()
{
    QFETCH(int, dotsPerInch);
    QFETCH(int, points);
    QFETCH(int, height);

    const QImage device = deviceAt(dotsPerInch);
    // Guards the setup: were the resolution lost in the conversion to dots per metre, the heights
    // below would mean nothing.
    QCOMPARE(device.logicalDpiY(), dotsPerInch);
    QCOMPARE(PointsToFontHeight(device, points), long(height));
}

void TestZedButtonFont::sizeIsRoundedToWholePointsHalfToEven_data()
{
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("8.25 -> 8 -> -10") << 8.25 << 10;
    // Two roundings in a row: 8.5 goes to the even 8, then 1 - 10.667 gives -10 and so 10 pixels.
    // Rounded up to 9 points it would be 1 - 12 = -11, so 11 pixels.
    QTest::newRow("8.5 -> 8 -> -10") << 8.5 << 10;
    QTest::newRow("7.5 -> 8 -> -10") << 7.5 << 10;
    QTest::newRow("9.5 -> 10 -> -12") << 9.5 << 12;
    QTest::newRow("9.75 -> 10 -> -12") << 9.75 << 12;
}

void TestZedButtonFont::sizeIsRoundedToWholePointsHalfToEven()
{
    QFETCH(double, pointSize);
    QFETCH(int, pixelSize);

    QImage device = deviceAt(96);
    QPainter dc(&device);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    QCOMPARE(SelectStdFont(dc, font).pixelSize(), pixelSize);
    // The font must be both returned and selected into the painter.
    QCOMPARE(dc.font().pixelSize(), pixelSize);
}

void TestZedButtonFont::takesFaceWeightItalicButNoUnderlineOrStrikeOut()
{
    QImage device = deviceAt(96);
    QPainter dc(&device);
    QFont font(QStringLiteral("DejaVu Serif"), 10, QFont::Bold, true);
    font.setUnderline(true);
    font.setStrikeOut(true);

    const QFont made = SelectStdFont(dc, font);
    QCOMPARE(made.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(made.weight(), QFont::Bold);
    QVERIFY(made.italic());
    QVERIFY(!made.underline());
    QVERIFY(!made.strikeOut());
    QCOMPARE(dc.font(), made);
}

void TestZedButtonFont::faceNameKeepsAtMost31Characters()
{
    // 26 capitals and 6 small letters make 32 characters, one more than fits, so the final f is
    // dropped.
    const QString name32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    QCOMPARE(CopyFaceName(name32), name32.left(31));
    QCOMPARE(CopyFaceName(QStringLiteral("MS Sans Serif")), QStringLiteral("MS Sans Serif"));
}

void TestZedButtonFont::colourIsSetOnlyWhenGiven()
{
    QImage device = deviceAt(96);
    QPainter dc(&device);
    // Green differs from a painter's default black pen, so a colour set without being asked for
    // would show up.
    dc.setPen(Qt::green);
    SelectStdFont(dc, QFont());
    QCOMPARE(dc.pen().color(), QColor(Qt::green));
    SelectStdFont(dc, QFont(), QColor(Qt::red));
    QCOMPARE(dc.pen().color(), QColor(Qt::red));
}

QTEST_MAIN(TestZedButtonFont)
#include "TestZedButtonFont.moc"
