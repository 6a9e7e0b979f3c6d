/*
 * Renders the button into images and checks colours at known coordinates. A button is brought into
 * a state by setters or played mouse actions and then grabbed with shotOf. Looks without text are
 * compared as whole images, while captions are judged by inkBox, the extent of everything that is
 * not the back colour. The palette must be set before any button is made, because the expected
 * colours are those of the fixture. The last test reads the screen instead of a fresh rendering.
 */
#include "ZedButtonFixture.h"

#include <QScreen>

using namespace Fixture;

namespace {

// What the 27 x 22 button with a 16 x 16 picture must show, pixel for pixel.
QImage expected27x22(const QColor& picture, const QColor& topLeft = {},
                     const QColor& bottomRight = {})
{
    // The format must be the one shotOf delivers, since images of different formats do not compare
    // equal.
    QImage image(27, 22, QImage::Format_RGB32);
    image.fill(face);
    QPainter painter(&image);
    // Both corners are inclusive: 5 to 20 and 4 to 19 give 16 x 16 pixels.
    painter.fillRect(QRect(QPoint(5, 4), QPoint(20, 19)), picture);
    // A default QColor is invalid, so a call without frame colours gives the frameless look.
    if (topLeft.isValid()) {
        // The four lines do not overlap, so their order is free: corner (1, 21) belongs to the
        // left line and (26, 1) to the right one. Row 0 and column 0 stay in the back colour.
        painter.fillRect(QRect(QPoint(1, 1), QPoint(1, 21)), topLeft);
        painter.fillRect(QRect(QPoint(1, 1), QPoint(25, 1)), topLeft);
        painter.fillRect(QRect(QPoint(26, 1), QPoint(26, 20)), bottomRight);
        painter.fillRect(QRect(QPoint(2, 21), QPoint(26, 21)), bottomRight);
    }
    return image;
}

// Bounding box of the pixels that are not the back colour, inside area.
QRect inkBox(const QImage& shot, const QRect& area)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. An area
    // without ink therefore returns QRect(), which callers compare against.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixelColor(x, y) != face)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestZedButtonPainting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }

    void looksPixelForPixel_data();
    void looksPixelForPixel();
    void pictureIsClippedTwoPixelsInside();
    void captionStartsAtTextBoxAndMovesWhenPressed();
    void ellipsisOrWrap_data();
    void ellipsisOrWrap();
    void disabledLook_data();
    void disabledLook();
    void newInstanceShowsDefaultCaptionAndNoPicture();
    void settingIsOnScreenWhenSetterReturns();
};

void TestZedButtonPainting::looksPixelForPixel_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QImage>("expected");

    // Even with no actions, play first moves the mouse off the button, so the hover look cannot
    // slip in.
    QTest::newRow("rest") << "" << expected27x22(imageColor);
    QTest::newRow("hover") << "in" << expected27x22(hoverColor, light, dark);
    // Pressing keeps the hover picture and only swaps the two frame colours.
    QTest::newRow("pressed") << "in pressL" << expected27x22(hoverColor, dark, light);
    // The mouse is still inside after the release: the raised frame stays, but the normal picture
    // is back.
    QTest::newRow("after click") << "in pressL releaseL" << expected27x22(imageColor, light, dark);
}

void TestZedButtonPainting::looksPixelForPixel()
{
    QFETCH(QString, actions);
    QFETCH(QImage, expected);

    ButtonWindow fixture;
    play(fixture, actions);
    QCOMPARE(shotOf(*fixture.button), expected);
    // The "pressed" row ends with the left button down, which would carry over into the next row.
    releaseHeldButtons(fixture);
}

void TestZedButtonPainting::pictureIsClippedTwoPixelsInside()
{
    ButtonWindow fixture;
    // Larger than the button on purpose. From (5, 4) it may reach x = 27 - 3 = 24 and y = 22 - 3 =
    // 19, leaving two pixels free at the right and bottom.
    fixture.button->setImage(solidPicture(imageColor, {40, 40}));
    const QImage shot = shotOf(*fixture.button);
    QCOMPARE(inkBox(shot, shot.rect()), QRect(QPoint(5, 4), QPoint(24, 19)));
}

void TestZedButtonPainting::captionStartsAtTextBoxAndMovesWhenPressed()
{
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    button->resize(80, 22);
    button->setImage({});
    // The hover picture has to go as well: the mouse is inside during the press, and a picture
    // would count as ink in textArea.
    button->setImageMouseOver({});
    button->setCaption(QStringLiteral("&OK"));
    const QRect textArea(QPoint(3, 3), QPoint(75, 18)); // inside the frame lines
    const QImage rest = shotOf(*button);
    const QRect restInk = inkBox(rest, textArea);
    QVERIFY(!restInk.isEmpty());
    // The first glyph starts at the text box (25, 5), give or take its side bearing.
    QVERIFY2(restInk.left() >= 25 && restInk.left() <= 27,
             qPrintable(QString::number(restInk.left())));
    QVERIFY2(restInk.top() >= 5 && restInk.top() <= 8, qPrintable(QString::number(restInk.top())));

    play(fixture, QStringLiteral("in pressL"));
    const QImage pressed = shotOf(*button);
    // The box shows the shift by one pixel each way; the copies compared next show that the glyphs
    // themselves are unchanged.
    QCOMPARE(inkBox(pressed, textArea), restInk.translated(1, 1));
    QCOMPARE(pressed.copy(restInk.translated(1, 1)), rest.copy(restInk));
    releaseHeldButtons(fixture);
}

void TestZedButtonPainting::ellipsisOrWrap_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("secondLineInked");
    QTest::newRow("single line") << false << false;
    QTest::newRow("multi-line") << true << true;
}

void TestZedButtonPainting::ellipsisOrWrap()
{
    QFETCH(bool, multiLine);
    QFETCH(bool, secondLineInked);

    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    // Too narrow for the caption on one line, but high enough for a second.
    button->resize(75, 44);
    button->setImage({});
    button->setCaption(QStringLiteral("Neuer Ordner anlegen"));
    button->setMultiLine(multiLine);
    const QImage shot = shotOf(*button);

    const int lineHeight = QFontMetrics(button->font()).height();
    const QRect firstLine(QPoint(25, 5), QPoint(72, 5 + lineHeight - 1));
    // Leaves one row free between the areas. With a line height of 15, the first line covers rows
    // 5 to 19 and this area starts at row 21.
    const QRect belowFirstLine(QPoint(25, 5 + lineHeight + 1), QPoint(72, 41));
    QVERIFY(!inkBox(shot, firstLine).isEmpty());
    QCOMPARE(!inkBox(shot, belowFirstLine).isEmpty(), secondLineInked);
    // Nothing reaches the outer two pixels.
    QCOMPARE(inkBox(shot, QRect(73, 0, 2, 44)), QRect());
}

void TestZedButtonPainting::disabledLook_data()
{
    QTest::addColumn<bool>("withDisabledImage");
    QTest::newRow("without disabled image") << false;
    QTest::newRow("with disabled image") << true;
}

void TestZedButtonPainting::disabledLook()
{
    QFETCH(bool, withDisabledImage);

    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    // The window's own colours, where disabled text would be grey.
    QPalette colors = fixture.window.palette();
    // Red differs from both greys in hue, so the pixel check below can tell which colour the
    // caption was drawn in.
    colors.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    colors.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::darkGray);
    fixture.window.setPalette(colors);
    button->resize(80, 22);
    button->setCaption(QStringLiteral("Abbrechen"));
    if (!withDisabledImage)
        button->setImageDisabled({});
    button->setEnabled(false);
    const QImage shot = shotOf(*button);

    // Without a disabled picture the place stays empty; the normal picture must not stand in for
    // it.
    QCOMPARE(pictureOf(shot), withDisabledImage ? disabledColor : face);
    // The caption keeps the fore colour: every caption pixel mixes red into the back colour.
    const QRect caption = inkBox(shot, QRect(QPoint(22, 3), QPoint(76, 18)));
    QVERIFY(!caption.isEmpty());
    bool strongInk = false;
    for (int y = caption.top(); y <= caption.bottom(); ++y) {
        for (int x = caption.left(); x <= caption.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Blending red into 0xc0 grey raises red and lowers green and blue equally. Text in
            // dark grey would pull red below 0xc0 and fail here.
            QVERIFY(pixel.green() == pixel.blue() && pixel.red() >= face.red());
            // A pixel covered by a share a of red has a difference of 255 * a, so 150 needs about
            // 59 percent. Faint traces alone do not count as a caption.
            strongInk = strongInk || pixel.red() - pixel.green() > 150;
        }
    }
    QVERIFY(strongInk);
}

void TestZedButtonPainting::newInstanceShowsDefaultCaptionAndNoPicture()
{
    QWidget form;
    ZedButton* button = new ZedButton(&form);
    button->setGeometry(0, 0, 120, 22);
    QCOMPARE(button->caption(), QStringLiteral("Quenda Button"));
    QVERIFY(button->image().isNull());
    const QImage shot = shotOf(*button);
    // Covers the full height left of the text, so neither a picture nor a left frame line may
    // appear.
    QCOMPARE(inkBox(shot, QRect(0, 0, 24, 22)), QRect());
    QVERIFY(!inkBox(shot, QRect(QPoint(25, 5), QPoint(117, 19))).isEmpty());
}

void TestZedButtonPainting::settingIsOnScreenWhenSetterReturns()
{
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    QScreen* screen = fixture.window.screen();
    // The grab takes window coordinates, so the button's own origin is mapped first, here to (20,
    // 20).
    const QRect area(fixture.button->mapTo(&fixture.window, QPoint(0, 0)), button->size());
    // shotOf would render the widget anew and so hide a late repaint. This reads what is already
    // on the screen, and no events are processed between setter and grab.
    const auto onScreen = [&] {
        return screen
            ->grabWindow(fixture.window.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(onScreen(), expected27x22(imageColor));
    button->setImage(solidPicture(Qt::red));
    QCOMPARE(onScreen(), expected27x22(Qt::red));
}

QTEST_MAIN(TestZedButtonPainting)
#include "TestZedButtonPainting.moc"
