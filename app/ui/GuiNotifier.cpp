#include "GuiNotifier.h"

#include <QMessageBox>

void GuiNotifier::showMessage(const QString& text, const QString& title, Icon icon)
{
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok);
    box.exec();
}
