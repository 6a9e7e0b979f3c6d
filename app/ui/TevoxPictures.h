#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn rather than shipped: the window icon, the splash logo and
// the 16 x 16 tray pictures keyed "Disconnected", "Connected", "Streaming" and
// "Problem".
namespace TevoxPictures {

QIcon windowIcon();
QPixmap logo(const QSize& size);
QPixmap trayPicture(const QString& key);

} // namespace TevoxPictures
