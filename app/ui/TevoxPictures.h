#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn rather than shipped: the window icon, the splash logo and
// the 16 x 16 tray pictures keyed "Disconnected", "Connected", "Streaming" and
// "Problem".
namespace TevoxPictures {

QIcon windowIcon();
// The program's icon drawn into a square of `size` (also for the installed icon files).
void paintApplicationIcon(QPainter& painter, qreal size);
QPixmap logo(const QSize& size);
QPixmap trayPicture(const QString& key);

} // namespace TevoxPictures
