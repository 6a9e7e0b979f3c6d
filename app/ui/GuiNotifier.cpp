#include "GuiNotifier.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

GuiNotifier::~GuiNotifier()
{
    // Each box takes itself out of m_open as it goes: delete them from a copy.
    const QHash<QString, OpenBox> open = std::exchange(m_open, {});
    for (const OpenBox& entry : open)
        delete entry.box;
}

void GuiNotifier::showMessage(const QString& text, const QString& title, Icon icon)
{
    const QString key = title + QChar(0) + text + QChar(icon == Icon::Critical ? 'c' : 'n');
    OpenBox& open = m_open[key];
    if (open.box) {
        ++open.count;
        open.box->setText(QStringLiteral("%1 (%2×)").arg(text).arg(open.count));
        return;
    }
    open.count = 1;
    // A box about what the user does in a window that ends when closed (the settings window)
    // stands above that window and goes with it; others stand alone, as a hidden status window
    // must not hide them.
    QWidget* working = QApplication::activeWindow();
    if (working && !working->testAttribute(Qt::WA_DeleteOnClose))
        working = nullptr;
    open.box = new QMessageBox(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                               title, text, QMessageBox::Ok, working);
    open.box->setObjectName("messageBox");
    open.box->setAttribute(Qt::WA_DeleteOnClose);
    open.box->setWindowModality(Qt::NonModal);
    QObject::connect(open.box, &QObject::destroyed, open.box, [this, key] { m_open.remove(key); });
    open.box->show();
}
