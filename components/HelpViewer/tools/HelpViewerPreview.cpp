// Opens the help as the program does, to look at it under Xvfb:
//   helpviewer-preview <help folder> [topic] [--dark]
#include "components/HelpViewer/HelpViewer.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>

namespace {

// The roles set here cover window, text, button, selection, link and placeholder colours; a role
// not set keeps what the default QPalette gives it.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(110, 170, 255));
    dark.setColor(QPalette::LinkVisited, QColor(170, 140, 255));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // QApplication has already taken out the options Qt knows itself, and mid(1) drops the program
    // name.
    QStringList arguments = app.arguments().mid(1);
    // The switch is removed wherever it stands, so the folder stays at position 0 and the topic at
    // 1: "--dark help intro" leaves "help", "intro".
    if (arguments.removeAll("--dark") > 0) {
        // Fusion paints from the palette; a native style may ignore parts of it.
        app.setStyle(QStyleFactory::create("Fusion"));
        app.setPalette(darkPalette());
    }
    if (arguments.isEmpty()) {
        std::fputs("usage: helpviewer-preview <help folder> [topic] [--dark]\n", stderr);
        return 2;
    }
    HelpViewer viewer;
    viewer.openHelpFile(arguments.value(0));
    // Without a topic, value(1) gives an empty string, where at(1) would be out of range.
    viewer.showTopic(arguments.value(1));
    return QApplication::exec();
}
