#include "frmTevoxSplash.h"

#include "TevoxPictures.h"

#include <QLabel>
#include <QScreen>

namespace {

// Positions and sizes as designed, in pixels (15 twips each).
constexpr QSize ClientSize(389, 198);
constexpr QRect LogoBox(16, 18, 360, 120);
constexpr QRect VersionBox(14, 153, 363, 19);

} // namespace

frmTevoxSplash::frmTevoxSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmTevoxSplash");
    setFixedSize(ClientSize);
    setAutoFillBackground(true);
    QPalette windowColour = palette();
    windowColour.setColor(QPalette::Window, palette().color(QPalette::Base));
    setPalette(windowColour);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setGeometry(LogoBox);
    imgLogo->setPixmap(TevoxPictures::logo(LogoBox.size()));

    lblVersion = new QLabel(versionText(), this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setGeometry(VersionBox);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setFont(QFont("Arial", 12, QFont::Bold));
    lblVersion->setAutoFillBackground(true);
    // The caption text colour as background; the caption's own colour as text, so the two
    // stay apart in a light and a dark theme alike.
    QPalette captionText = lblVersion->palette();
    captionText.setColor(QPalette::Window, palette().color(QPalette::HighlightedText));
    captionText.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    lblVersion->setPalette(captionText);

    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

QString frmTevoxSplash::versionText()
{
    return "Version " + QStringLiteral(TEVOX_VERSION);
}
