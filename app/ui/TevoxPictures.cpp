/*
 * Paints the window icon, the splash logo and the tray pictures with QPainter at run time, so the
 * application object must exist before a pixmap is made. One television drawing is the base: the
 * tray pictures lay a mark for the state over it, the window icon repeats it at three sizes, and
 * the logo sets it beside the lettering. The drawing helpers leave their last pen and brush set in
 * the painter they are given.
 */
#include "TevoxPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace TevoxPictures {

namespace {

// A small television: the common frame of every picture.
void drawTelevision(QPainter& painter, const QRectF& box, const QColor& screen)
{
    // A sixteenth of the width measures everything, heights and pen widths too, so the box should
    // be square. At width 16 a unit is 1 pixel, at 48 it is 3.
    const qreal unit = box.width() / 16.0;
    painter.setPen(QPen(QColor(40, 40, 40), unit));
    painter.setBrush(QColor(70, 70, 70));
    const QRectF body(box.left() + unit * 0.5, box.top() + unit * 2.5, unit * 15, unit * 11);
    painter.drawRoundedRect(body, unit * 1.5, unit * 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(screen);
    painter.drawRoundedRect(body.adjusted(unit * 1.5, unit * 1.5, -unit * 1.5, -unit * 1.5), unit,
                            unit);
    painter.setPen(QPen(QColor(40, 40, 40), unit));
    painter.drawLine(QPointF(box.left() + unit * 5, box.top() + unit * 15.5),
                     QPointF(box.left() + unit * 11, box.top() + unit * 15.5));
}

// An amber triangle with a dark exclamation mark, filling the screen of the 16 x 16 set.
void drawWarningSign(QPainter& painter)
{
    // Fixed coordinates: unlike drawTelevision() this takes no box and fits only an unscaled 16 x
    // 16 picture.
    QPainterPath triangle;
    triangle.moveTo(8, 3.2);
    triangle.lineTo(13.6, 12.6);
    triangle.lineTo(2.4, 12.6);
    triangle.closeSubpath();
    painter.setPen(QPen(QColor(90, 55, 0), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 176, 0));
    painter.drawPath(triangle);
    // The flat cap ends the stroke at 9.6; the dot, 1.6 wide around 11.2, begins at 10.4, so a gap
    // of 0.8 parts them.
    painter.setPen(QPen(QColor(30, 20, 0), 1.6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(8, 6.2), QPointF(8, 9.6));
    painter.drawPoint(QPointF(8, 11.2));
}

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined: without the fill it would show round the set.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap trayPicture(const QString& key)
{
    QPixmap pixmap = canvas(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, 16, 16);
    if (key == "Connected") {
        drawTelevision(painter, box, QColor(40, 170, 60));
    } else if (key == "Problem") {
        drawTelevision(painter, box, QColor(30, 30, 30));
        drawWarningSign(painter);
    } else if (key == "Streaming") {
        drawTelevision(painter, box, QColor(30, 30, 30));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(230, 30, 30));
        painter.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    } else {
        // Takes "Disconnected" and every key not matched above.
        drawTelevision(painter, box, QColor(150, 150, 150));
        painter.setPen(QPen(QColor(210, 20, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5.5), QPointF(11, 10.5));
        painter.drawLine(QPointF(11, 5.5), QPointF(5, 10.5));
    }
    return pixmap;
}

void paintApplicationIcon(QPainter& painter, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    drawTelevision(painter, QRectF(0, 0, size, size), QColor(40, 110, 200));
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap = canvas(size);
        QPainter painter(&pixmap);
        paintApplicationIcon(painter, size);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// All measures but the text width follow from the height, so the size must be wider than high. For
// 360 x 120 the set is 80 pixels wide at (20, 20), and the text starts at x = 120 with 240 pixels
// of room.
QPixmap logo(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(20, 50, 110));
    sky.setColorAt(1, QColor(60, 130, 210));
    painter.fillRect(pixmap.rect(), sky);

    const int iconSize = size.height() * 2 / 3;
    drawTelevision(painter, QRectF(size.height() / 6, size.height() / 6, iconSize, iconSize),
                   QColor(230, 30, 30));

    // The point size 1 is replaced at once by a pixel size, which keeps the lettering in
    // proportion to the picture at any screen resolution.
    QFont font("Arial", 1, QFont::Bold);
    font.setPixelSize(size.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect textBox(size.height(), 0, size.width() - size.height(), size.height() * 2 / 3);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignBottom, "Tevox");
    font.setPixelSize(size.height() / 7);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(size.height(), size.height() * 2 / 3, size.width() - size.height(),
                           size.height() / 3),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8("Aufnahmen von der DBox"));
    return pixmap;
}

} // namespace TevoxPictures
