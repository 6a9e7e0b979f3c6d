/*
 * Plays mouse and key input to a button in a test window and checks its look, its signals and
 * their arguments. Mouse sequences are written as words such as "in pressL releaseL", and the look
 * is read back from a screenshot as the picture's colour and the kind of frame. Further cases take
 * the screenshot inside the signal handlers, because the order of signal and redraw is part of the
 * behaviour. The last ones let a click handler hide, disable or delete the button, or open another
 * window, and check that the mouse is no longer grabbed.
 */
#include "ZedButtonFixture.h"

#include <QSignalSpy>

using namespace Fixture;

class TestZedButtonMouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }

    void lookAfterMouseSequence_data();
    void lookAfterMouseSequence();
    void eventsSeeTheLookOfTheirMoment();
    void eventArgumentsUseWindowsCodes();
    void paintWhilePressedKeepsContent();
    void frameColoursAreKnownFromCreation();
    void keyboardRaisesOnlyKeyEvents_data();
    void keyboardRaisesOnlyKeyEvents();
    void mouseIsGivenBackWhenButtonCannotSeeIt_data();
    void mouseIsGivenBackWhenButtonCannotSeeIt();
    void clickHandlerMayDeleteTheButton();
};

// Each row gives the sequence, then the look expected after its last step and how many clicks and
// double clicks were counted on the way.
void TestZedButtonMouse::lookAfterMouseSequence_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QColor>("picture");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");

    QTest::newRow("rest") << "" << imageColor << "none" << 0 << 0;
    QTest::newRow("hover") << "in" << hoverColor << "raised" << 0 << 0;
    QTest::newRow("hover, move on inside") << "in in2" << hoverColor << "raised" << 0 << 0;
    QTest::newRow("hover, leave") << "in out" << imageColor << "none" << 0 << 0;
    QTest::newRow("hover, leave, enter again") << "in out in" << hoverColor << "raised" << 0 << 0;
    QTest::newRow("left press") << "in pressL" << hoverColor << "sunken" << 0 << 0;
    // With the left button alone held, mouseMoveEvent returns before it asks where the pointer is,
    // so dragging out does not count as leaving.
    QTest::newRow("left drag out keeps pressed look")
        << "in pressL out" << hoverColor << "sunken" << 0 << 0;
    // The release falls outside the button, so there is no click and no raised frame is added to
    // the rest look.
    QTest::newRow("left drag out, release: rest, no click")
        << "in pressL out releaseL" << imageColor << "none" << 0 << 0;
    // The press stays armed during the drag; what counts is that the release is inside.
    QTest::newRow("left drag out, back in, release clicks")
        << "in pressL out in releaseL" << imageColor << "raised" << 1 << 0;
    // After the release outside, the button still holds the mouse. The move "out2" makes it notice
    // that the pointer has left, and "in" then starts a new hover.
    QTest::newRow("left drag out, release, leave, enter")
        << "in pressL out releaseL out2 in" << hoverColor << "raised" << 0 << 0;
    // The raised frame is drawn over the rest look, so the picture is the normal one although the
    // pointer is inside.
    QTest::newRow("click") << "in pressL releaseL" << imageColor << "raised" << 1 << 0;
    // The mouse is still grabbed, so a move inside is no new entry and does not bring the hover
    // picture back.
    QTest::newRow("click, move inside keeps after-click look")
        << "in pressL releaseL in2" << imageColor << "raised" << 1 << 0;
    QTest::newRow("click, leave") << "in pressL releaseL out" << imageColor << "none" << 1 << 0;
    QTest::newRow("right press shows no pressed look")
        << "in pressR" << hoverColor << "raised" << 0 << 0;
    // A held right button gives the code 2, not 1, so the move does reach the check for leaving.
    QTest::newRow("right drag out leaves") << "in pressR out" << imageColor << "none" << 0 << 0;
    QTest::newRow("right drag out and in again")
        << "in pressR out in" << hoverColor << "raised" << 0 << 0;
    // Any release redraws the rest look; without a click no raised frame follows, even with the
    // pointer still inside.
    QTest::newRow("right release repaints rest look")
        << "in pressR releaseR" << imageColor << "none" << 0 << 0;
    QTest::newRow("middle press shows no pressed look")
        << "in pressM" << hoverColor << "raised" << 0 << 0;
    // The first press and release make the one click; the second press arrives as the double click
    // and shows the sunken look.
    QTest::newRow("double click held")
        << "in pressL releaseL dpressL" << hoverColor << "sunken" << 1 << 1;
    // The double click disarmed the press, so its release gives neither a second Click nor the
    // raised frame.
    QTest::newRow("double click released: no second click")
        << "in pressL releaseL dpressL releaseL" << imageColor << "none" << 1 << 1;
}

void TestZedButtonMouse::lookAfterMouseSequence()
{
    QFETCH(QString, actions);
    QFETCH(QColor, picture);
    QFETCH(QString, frame);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);

    ButtonWindow fixture;
    // The spies are connected before the sequence is played, so no signal of it is missed.
    QSignalSpy clickSpy(fixture.button, &ZedButton::Click);
    QSignalSpy doubleClickSpy(fixture.button, &ZedButton::DblClick);
    play(fixture, actions);

    const QImage shot = shotOf(*fixture.button);
    QCOMPARE(pictureOf(shot), picture);
    QCOMPARE(frameOf(shot), frame);
    QCOMPARE(clickSpy.count(), clicks);
    QCOMPARE(doubleClickSpy.count(), doubleClicks);

    // Some sequences, such as "in pressL", end with a button still down, which must not carry over
    // into the next row.
    releaseHeldButtons(fixture);
}

void TestZedButtonMouse::eventsSeeTheLookOfTheirMoment()
{
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    QStringList seen;
    // Runs inside the signal handlers and notes event, frame and picture colour as they are at
    // that moment, not after the event is finished.
    const auto look = [&](const char* event) {
        const QImage shot = shotOf(*button);
        seen << QStringLiteral("%1:%2:%3")
                    .arg(QLatin1String(event), frameOf(shot), pictureOf(shot).name());
    };
    connect(button, &ZedButton::MouseMove, this, [&] { look("MouseMove"); });
    connect(button, &ZedButton::MouseDown, this, [&] { look("MouseDown"); });
    connect(button, &ZedButton::MouseUp, this, [&] { look("MouseUp"); });
    connect(button, &ZedButton::Click, this, [&] { look("Click"); });
    connect(button, &ZedButton::DblClick, this, [&] { look("DblClick"); });

    play(fixture, QStringLiteral("in pressL releaseL dpressL releaseL"));

    const QString image = imageColor.name();
    const QString hover = hoverColor.name();
    // The double click takes the place of the second MouseDown, and its release gives a MouseUp
    // without Click, so the list ends there.
    const QStringList expected{
        "MouseMove:none:" + image,   // before hover tracking
        "MouseDown:sunken:" + hover, // after the pressed look
        "MouseUp:sunken:" + hover,   // before the pressed look is taken back
        "Click:none:" + image,       // on the rest look; the raised frame follows
        "DblClick:raised:" + image,  // the pressed look follows
        "MouseUp:sunken:" + hover,
    };
    QCOMPARE(seen, expected);
    // After the second release the button is back at rest, with no frame added.
    QCOMPARE(frameOf(shotOf(*button)), QStringLiteral("none"));
}

void TestZedButtonMouse::eventArgumentsUseWindowsCodes()
{
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    QSignalSpy downSpy(button, &ZedButton::MouseDown);
    QSignalSpy moveSpy(button, &ZedButton::MouseMove);
    QSignalSpy upSpy(button, &ZedButton::MouseUp);

    QTest::mouseMove(button, inside);
    // Shift 1 and control 2 add up to the 3 expected below; the alt key at the release gives 4.
    QTest::mousePress(button, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, inside);
    QTest::mouseMove(button, insideElsewhere);
    QTest::mouseRelease(button, Qt::RightButton, Qt::AltModifier, insideElsewhere);

    QCOMPARE(downSpy.count(), 1);
    // The casts give the expected values the signal's own argument types, so the variants compare
    // equal.
    QCOMPARE(downSpy[0],
             (QVariantList{qint16(2), qint16(3), float(inside.x()), float(inside.y())}));
    // The last move is compared because the one before the press was recorded too, with no button
    // held.
    QCOMPARE(moveSpy.last(), (QVariantList{qint16(2), qint16(0), float(insideElsewhere.x()),
                                           float(insideElsewhere.y())}));
    QCOMPARE(upSpy.count(), 1);
    QCOMPARE(upSpy[0], (QVariantList{qint16(2), qint16(4), float(insideElsewhere.x()),
                                     float(insideElsewhere.y())}));
}

void TestZedButtonMouse::paintWhilePressedKeepsContent()
{
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    play(fixture, QStringLiteral("in pressL"));
    const QImage pressed = shotOf(*button);

    // Tries the ways to a repaint during a press: refresh() at once, a property setter, and a
    // plain update() that processEvents() carries out. None may touch the content, so the red
    // picture must not appear yet.
    button->refresh();
    button->setImageMouseOver(solidPicture(Qt::red));
    button->update();
    QCoreApplication::processEvents();
    QCOMPARE(shotOf(*button), pressed);

    // The release inside is a click, so the blocked redraw happens now and the raised frame
    // follows.
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
    QCOMPARE(frameOf(shotOf(*button)), QStringLiteral("raised"));
}

void TestZedButtonMouse::frameColoursAreKnownFromCreation()
{
    // A press before the window ever had its first resize.
    ZedButton button;
    // Qt holds back the resize event of a widget that was never shown, so resizeEvent has not set
    // the frame colours and those of the constructor must serve.
    button.resize(27, 22);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), button.mapToGlobal(inside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Sent directly, since no window is shown. showPressed creates the surface itself before it
    // draws.
    QApplication::sendEvent(&button, &press);
    QCOMPARE(frameOf(shotOf(button)), QStringLiteral("sunken"));
}

// keyDown holds the expected key code and shift state, keyPress the expected character code; an
// empty keyPress means that no KeyPress may come.
void TestZedButtonMouse::keyboardRaisesOnlyKeyEvents_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QVariantList>("keyDown");
    QTest::addColumn<QVariantList>("keyPress");

    using Args = QVariantList;
    const Qt::KeyboardModifiers none;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << none << Args{qint16(32), qint16(0)}
                           << Args{qint16(32)};
    QTest::newRow("enter") << int(Qt::Key_Return) << "\r" << none << Args{qint16(13), qint16(0)}
                           << Args{qint16(13)};
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << none << Args{qint16(27), qint16(0)}
                            << Args{qint16(27)};
    // Key code and character code are both 65 here; the shift key shows in the second argument.
    QTest::newRow("shift+a") << int(Qt::Key_A) << "A" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                             << Args{qint16(65), qint16(1)} << Args{qint16(65)};
    // Control 2 and alt 4 add up to 6.
    QTest::newRow("ctrl+alt+1") << int(Qt::Key_1) << "1"
                                << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)
                                << Args{qint16(49), qint16(6)} << Args{qint16(49)};
    // An unknown key has code 0, and 0x20ac lies above 255, so the character is reported as '?'.
    QTest::newRow("euro sign, no ANSI character")
        << int(Qt::Key_unknown) << QString(QChar(0x20ac)) << none << Args{qint16(0), qint16(0)}
        << Args{qint16('?')};
    QTest::newRow("F1, no character")
        << int(Qt::Key_F1) << "" << none << Args{qint16(112), qint16(0)} << Args{};
}

void TestZedButtonMouse::keyboardRaisesOnlyKeyEvents()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QVariantList, keyDown);
    QFETCH(QVariantList, keyPress);

    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    // Done before the reference shot, so that taking the focus cannot count as a change of look.
    button->setFocus();
    const QImage before = shotOf(*button);
    QSignalSpy downSpy(button, &ZedButton::KeyDown);
    QSignalSpy pressSpy(button, &ZedButton::KeyPress);
    QSignalSpy upSpy(button, &ZedButton::KeyUp);
    QSignalSpy clickSpy(button, &ZedButton::Click);
    QSignalSpy mouseDownSpy(button, &ZedButton::MouseDown);
    QSignalSpy changedSpy(button, &ZedButton::propertyChanged);

    QTest::sendKeyEvent(QTest::Click, button, Qt::Key(key), text, modifiers);

    // Modifier keys come with events of their own; the key itself is the last to go down.
    QVERIFY(!downSpy.isEmpty());
    QCOMPARE(downSpy.last(), keyDown);
    QCOMPARE(pressSpy.count(), keyPress.isEmpty() ? 0 : 1);
    if (!keyPress.isEmpty())
        QCOMPARE(pressSpy[0], keyPress);
    // Releasing modifier keys can add KeyUp events of its own, so the pair is looked for anywhere
    // in the list.
    QVERIFY(upSpy.contains(keyDown));
    // Space and enter do not click this button: they give key events and leave look, mouse signals
    // and properties alone.
    QCOMPARE(clickSpy.count(), 0);
    QCOMPARE(mouseDownSpy.count(), 0);
    QCOMPARE(changedSpy.count(), 0);
    QCOMPARE(shotOf(*button), before);
}

void TestZedButtonMouse::mouseIsGivenBackWhenButtonCannotSeeIt_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click handler hides the button") << "hide";
    QTest::newRow("click handler disables the button") << "disable";
    QTest::newRow("click handler activates another window") << "window";
}

// The hover before the click has grabbed the mouse, and the grab is still held when Click is
// emitted. Each handler action reaches cancelMouseMode another way: by the hide event, the enabled
// change or the window's deactivation.
void TestZedButtonMouse::mouseIsGivenBackWhenButtonCannotSeeIt()
{
    QFETCH(QString, how);
    ButtonWindow fixture;
    ZedButton* button = fixture.button;
    QWidget otherWindow;
    connect(button, &ZedButton::Click, this, [&] {
        if (how == u"hide") {
            button->hide();
        } else if (how == u"disable") {
            button->setEnabled(false);
        } else {
            otherWindow.show();
            otherWindow.activateWindow();
            // Waiting inside the handler lets the button's window lose its active state before
            // Click returns. A failure here leaves just the lambda, but still fails the test.
            QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
        }
    });

    play(fixture, QStringLiteral("in pressL releaseL"));

    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // Undoes what the hide and disable rows did, so that the look can be compared in the same way
    // for each row.
    button->show();
    button->setEnabled(true);
    QCOMPARE(frameOf(shotOf(*button)), QStringLiteral("none"));
}

void TestZedButtonMouse::clickHandlerMayDeleteTheButton()
{
    ButtonWindow fixture;
    // The handler deletes through this pointer, which then turns null by itself. mouseReleaseEvent
    // must notice the same and not draw the after-click frame on a deleted button.
    QPointer<ZedButton> button = fixture.button;
    connect(button, &ZedButton::Click, this, [&] { delete button; });
    play(fixture, QStringLiteral("in pressL releaseL"));
    QVERIFY(button.isNull());
    // The grab taken at the hover must not outlive the button.
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

QTEST_MAIN(TestZedButtonMouse)
#include "TestZedButtonMouse.moc"
