// Draws a row of buttons in their looks into a PNG, to look at the button as a user sees it:
//   QT_QPA_PLATFORM=offscreen zedbutton-preview row.png
#include "ZedButtonControl/ZedButton.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cstdio>

namespace {

// One cell of the sheet: what to draw, at which size and in which state. main fills it by position
// in braces, so the order of the fields matters; multiLine comes last and may be left out.
struct Sample
{
    QString label;
    QString caption;
    QStyle::StandardPixmap picture;
    QSize size;
    enum Look
    {
        Rest,
        Hover,
        Pressed,
        AfterClick,
        Disabled,
        DisabledNoPicture
    } look;
    bool multiLine = false;
};

// Lays white at 90 of 255, about 35 percent, over a copy of the picture; a channel of 100 becomes
// about 155. SourceAtop keeps the alpha of the picture, so transparent pixels stay transparent
// instead of turning into a white square.
QPixmap lighter(const QPixmap& picture)
{
    QPixmap result = picture;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(result.rect(), QColor(255, 255, 255, 90));
    return result;
}

// Delivers the event before it returns, so calls in a row act as one gesture. changed is the
// button that caused the event and held the ones down after it: a left release has LeftButton and
// NoButton.
void send(ZedButton& button, QEvent::Type type, Qt::MouseButton changed, Qt::MouseButtons held)
{
    // Lies inside even the smallest sample, 27 x 22, so the mouse is always over the button.
    const QPointF at(8, 8);
    QMouseEvent event(type, at, button.mapToGlobal(at), changed, held, Qt::NoModifier);
    QApplication::sendEvent(&button, &event);
}

// Builds a fresh button for each sample, brings it into its look with real mouse events and grabs
// it. The button dies on return, so no state reaches the next sample.
QImage shotOf(const Sample& sample, QWidget& form)
{
    ZedButton button(&form);
    const QIcon icon = form.style()->standardIcon(sample.picture);
    button.resize(sample.size);
    button.setCaption(sample.caption);
    button.setMultiLine(sample.multiLine);
    button.setImage(icon.pixmap(16, 16));
    button.setImageMouseOver(lighter(icon.pixmap(16, 16)));
    // Without this picture the shot shows what the button itself draws when disabled.
    if (sample.look != Sample::DisabledNoPicture)
        button.setImageDisabled(icon.pixmap(16, 16, QIcon::Disabled));
    button.show();
    QApplication::processEvents(); // on screen before the mouse comes
    switch (sample.look) {
    case Sample::Rest:
        break;
    case Sample::Hover:
        send(button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        break;
    case Sample::Pressed:
        send(button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        send(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        break;
    case Sample::AfterClick:
        send(button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        send(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        break;
    case Sample::Disabled:
    case Sample::DisabledNoPicture:
        button.setEnabled(false);
        break;
    }
    const QImage shot = button.grab().toImage();
    // Gives back a mouse grab the button may still hold after a press without release, before the
    // next sample gets its events.
    button.releaseMouse();
    return shot;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Checked after QApplication has taken its own options out of argc, so -platform and the like
    // do not count as the file name.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zedbutton-preview <out.png>\n");
        return 2;
    }
    const QSize wide(53, 23); // 795 x 345 twips, as OK on the settings window
    const QSize browse(27, 22);
    const QList<Sample> samples{
        {"rest", "&OK", QStyle::SP_DialogOkButton, wide, Sample::Rest},
        {"hover", "&OK", QStyle::SP_DialogOkButton, wide, Sample::Hover},
        {"pressed", "&OK", QStyle::SP_DialogOkButton, wide, Sample::Pressed},
        {"after click", "&OK", QStyle::SP_DialogOkButton, wide, Sample::AfterClick},
        {"rest", "&Abbrechen", QStyle::SP_DialogCancelButton, {84, 23}, Sample::Rest},
        {"browse", "", QStyle::SP_DirOpenIcon, browse, Sample::Rest},
        {"browse hover", "", QStyle::SP_DirOpenIcon, browse, Sample::Hover},
        {"browse pressed", "", QStyle::SP_DirOpenIcon, browse, Sample::Pressed},
        {"disabled", "&Neuer Ordner", QStyle::SP_FileDialogNewFolder, {100, 23}, Sample::Disabled},
        {"disabled, no picture",
         "&Neuer Ordner",
         QStyle::SP_FileDialogNewFolder,
         {100, 23},
         Sample::DisabledNoPicture},
        {"ellipsis",
         "&Neuer Ordner anlegen",
         QStyle::SP_FileDialogNewFolder,
         {80, 23},
         Sample::Rest},
        {"multi-line",
         "&Neuer Ordner anlegen",
         QStyle::SP_FileDialogNewFolder,
         {80, 36},
         Sample::Rest,
         true},
    };

    // Shown before the buttons are made: a child of a hidden window would not become visible by
    // its own show().
    QWidget form;
    form.resize(200, 100);
    form.show();
    const int scale = 3; // enlarged, so single pixels can be seen
    const int cellWidth = 110;
    const int cellHeight = 40;
    // Two rows of half the samples each: 12 samples give 110 * 12 * 3 / 2 = 1980 by 40 * 3 * 2 +
    // 40 = 280 pixels. Keep the count even; with 13 the last one would land in a third row,
    // outside the image.
    QImage row(cellWidth * int(samples.size()) * scale / 2, cellHeight * scale * 2 + 40,
               QImage::Format_RGB32);
    row.fill(form.palette().color(QPalette::Window));
    QPainter painter(&row);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const QImage shot = shotOf(samples[i], form);
        // Sample 7 of 12 goes to column 1, row 1: x = 330, y = 140. The 20 pixels added to each
        // row hold the label.
        const int x = int(i % (samples.size() / 2)) * cellWidth * scale;
        const int y = int(i / (samples.size() / 2)) * (cellHeight * scale + 20);
        painter.drawText(x + 4, y + 14, samples[i].label);
        painter.drawImage(QRect(QPoint(x + 4, y + 20), shot.size() * scale), shot);
    }
    painter.end();
    if (!row.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
