#include "components/HelpViewer/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The help window on a screen of 1280 × 900 pixels at scale 1.5, which leaves windows less room
// than the help was drawn for.
class TestHelpWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void withinTheScreen()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect room = screen->availableGeometry();
        QVERIFY2(room.width() < 920 && room.height() < 640, "the screen is not the small one");

        HelpWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect frame = window.frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("%1,%2 %3×%4 on %5×%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(room.width())
                                                      .arg(room.height())));
        // Sized to the screen, not shrunk to a corner of it.
        QVERIFY(frame.width() >= room.width() * 9 / 10);
        QVERIFY(frame.height() >= room.height() * 8 / 10);
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform's screen is set by a file; the scale as a user sets it.
    QTemporaryDir folder;
    const QString configPath = folder.filePath("screen.json");
    QFile config(configPath);
    if (!folder.isValid() || !config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280,
                    "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + configPath.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    TestHelpWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestHelpWindowFit.moc"
