#pragma once

// Mouse events go through the window, as the window system delivers them, so captures count.
#define QTEST_QPA_MOUSE_HANDLING

#include "ZedButtonControl/ZedButton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTest>

// Distinct system colours and pictures, so every look can be told apart by a few pixels.
namespace Fixture {

inline const QColor face(0xc0, 0xc0, 0xc0);
inline const QColor text(0x00, 0x00, 0x00);
inline const QColor light(0xff, 0xff, 0xff);
inline const QColor dark(0x80, 0x80, 0x80);
inline const QColor imageColor(0x00, 0x00, 0xff);
inline const QColor hoverColor(0x00, 0xc0, 0x00);
inline const QColor disabledColor(0x80, 0x40, 0x00);

// Set once per test program: system colours, and no warning for every capture the offscreen
// platform cannot pass on (the capture still works inside the application).
inline void prepareApplication()
{
    static QtMessageHandler testLog = nullptr;
    testLog = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message != u"This plugin does not support grabbing the mouse")
                testLog(type, context, message);
        });

    QPalette colors = QApplication::palette();
    colors.setColor(QPalette::Button, face);
    colors.setColor(QPalette::ButtonText, text);
    colors.setColor(QPalette::Light, light);
    colors.setColor(QPalette::Dark, dark);
    QApplication::setPalette(colors);
}

inline QPixmap solidPicture(const QColor& color, QSize size = {16, 16})
{
    QPixmap picture(size);
    picture.fill(color);
    return picture;
}

// "none", "raised", "sunken" or "other", from the left and right frame lines.
inline QString frameOf(const QImage& shot)
{
    const int middle = shot.height() / 2;
    const QColor left = shot.pixelColor(1, middle);
    const QColor right = shot.pixelColor(shot.width() - 1, middle);
    if (left == face && right == face)
        return QStringLiteral("none");
    if (left == light && right == dark)
        return QStringLiteral("raised");
    if (left == dark && right == light)
        return QStringLiteral("sunken");
    return QStringLiteral("other");
}

// The colour in the middle of the picture at (5, 4).
inline QColor pictureOf(const QImage& shot)
{
    return shot.pixelColor(12, 11);
}

inline QImage shotOf(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A window with one captionless button carrying all three pictures, shown and ready for input.
struct ButtonWindow
{
    static constexpr QPoint buttonPosition{20, 20};

    QWidget window;
    ZedButton* button = new ZedButton(&window);

    ButtonWindow()
    {
        window.resize(200, 100);
        button->setGeometry(QRect(buttonPosition, QSize(27, 22)));
        button->setCaption(QString());
        button->setImage(solidPicture(imageColor));
        button->setImageMouseOver(solidPicture(hoverColor));
        button->setImageDisabled(solidPicture(disabledColor));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

inline const QPoint inside(10, 10);
inline const QPoint insideElsewhere(14, 8);
inline const QPoint outsideInWindow(150, 80);
inline const QPoint outsideElsewhere(120, 60);

inline Qt::MouseButton buttonNamed(QChar name)
{
    return name == u'L' ? Qt::LeftButton : name == u'R' ? Qt::RightButton : Qt::MiddleButton;
}

// Plays "in", "in2", "out", "out2", "press<B>", "release<B>" (B: L, R or M), space-separated;
// "dpress<B>" is a press that makes a double click with the click before it. Starts away from
// the button.
inline void play(ButtonWindow& fixture, const QString& actions)
{
    ZedButton* button = fixture.button;
    QTest::mouseMove(&fixture.window, outsideInWindow);
    QPoint last = inside;
    for (const QString& action : actions.split(u' ', Qt::SkipEmptyParts)) {
        if (action == u"in" || action == u"in2") {
            last = action == u"in" ? inside : insideElsewhere;
            QTest::mouseMove(button, last);
        } else if (action == u"out" || action == u"out2") {
            const QPoint outside = action == u"out" ? outsideInWindow : outsideElsewhere;
            QTest::mouseMove(&fixture.window, outside);
            last = outside - ButtonWindow::buttonPosition;
        } else if (action.startsWith(u"dpress")) {
            QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
            QTest::mousePress(button, buttonNamed(action.back()), {}, last);
        } else if (action.startsWith(u"press")) {
            QTest::mousePress(button, buttonNamed(action.back()), {}, last);
        } else if (action.startsWith(u"release")) {
            QTest::mouseRelease(button, buttonNamed(action.back()), {}, last);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }
}

// Lets go of every mouse button still held, so the next test starts clean.
inline void releaseHeldButtons(ButtonWindow& fixture)
{
    for (const Qt::MouseButton held : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (QGuiApplication::mouseButtons().testFlag(held))
            QTest::mouseRelease(fixture.button, held, {}, inside);
    }
}

} // namespace Fixture
