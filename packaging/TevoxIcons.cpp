// Draws the program's icon files for installation: PNGs in the usual sizes and an SVG.
#include "app/ui/TevoxPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is built, so this must come
    // first; offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application is built, since Qt takes its own options out of argc.
    if (argc != 2) {
        std::fputs("Aufruf: TevoxIcons ZIELORDNER\n", stderr);
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg call fills both places: 48 gives "48x48/apps".
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        TevoxPictures::paintApplicationIcon(painter, size);
        painter.end();
        if (!target.mkpath(folder) || !pixmap.save(target.filePath(folder + "/tevox.png")))
            return 1;
    }
    if (!target.mkpath("scalable/apps"))
        return 1;
    QSvgGenerator svg;
    svg.setFileName(target.filePath("scalable/apps/tevox.svg"));
    svg.setSize(QSize(16, 16));
    svg.setViewBox(QRect(0, 0, 16, 16));
    svg.setTitle("Tevox");
    QPainter painter(&svg);
    TevoxPictures::paintApplicationIcon(painter, 16);
    // end() finishes the SVG, and returns false if painting never began, for instance because the
    // file could not be opened.
    return painter.end() ? 0 : 1;
}
