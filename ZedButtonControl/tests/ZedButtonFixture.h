#pragma once

#include "ZedButton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTest>

#include <memory>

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

enum class Frame
{
    None,
    Raised,
    Sunken,
    Other
};

inline Frame frameOf(const QImage& shot)
{
    const int middle = shot.height() / 2;
    const QColor left = shot.pixelColor(1, middle);
    const QColor right = shot.pixelColor(shot.width() - 1, middle);
    if (left == face && right == face)
        return Frame::None;
    if (left == light && right == dark)
        return Frame::Raised;
    if (left == dark && right == light)
        return Frame::Sunken;
    return Frame::Other;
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

} // namespace Fixture
