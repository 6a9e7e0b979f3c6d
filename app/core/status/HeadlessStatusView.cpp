#include "HeadlessStatusView.h"

#include "app/core/settings/FirstStart.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The receiver away and every problem the tray shows are warnings; the rest (a first start
// included) is how things stand.
MessageLevel trayLevel(const QString& pictureKey)
{
    return pictureKey == u"Problem" || pictureKey == u"Disconnected" ? MessageLevel::Warning
                                                                     : MessageLevel::Information;
}

} // namespace

void HeadlessStatusView::print(MessageLevel level, const QString& text)
{
    ConsoleLine::print(m_out, m_form, {level, text, {}});
}

// The tray is set again on every refresh; a console line says only what changed.
void HeadlessStatusView::showTrayState(const QString& pictureKey, const QString& toolTip)
{
    if (toolTip == m_trayLine)
        return;
    m_trayLine = toolTip;
    print(trayLevel(pictureKey), toolTip);
}

void HeadlessStatusView::showProgramme(const QStringList&) {}

void HeadlessStatusView::appendMessage(const StatusMessage& message)
{
    ConsoleLine::print(m_out, m_form, message);
}

void HeadlessStatusView::showThreadState(const QString&, const QString&) {}

void HeadlessStatusView::clearStatus() {}

void HeadlessStatusView::showNotification(Notice notice, const QString& title, const QString& text)
{
    print(notice == Notice::Warning ? MessageLevel::Warning : MessageLevel::Information,
          title + ": " + text);
}

void HeadlessStatusView::showSetupHint()
{
    print(
        MessageLevel::Information,
        FirstStart::commandLineHint(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}

void HeadlessStatusView::showFreeSpace(const QString& text)
{
    if (text == m_freeSpace)
        return;
    m_freeSpace = text;
    if (!text.isEmpty())
        print(MessageLevel::Information, "Frei: " + text);
}

// Printed once known: a receiver's offers change only with the receiver.
void HeadlessStatusView::showReceiverOffers(const QString& text)
{
    if (!text.isEmpty())
        print(MessageLevel::Information, "Receiver: " + text);
}

void HeadlessNotifier::showMessage(const QString& text, const QString& title, Icon icon)
{
    ConsoleLine::print(m_out, m_form,
                       {icon == Icon::Critical ? MessageLevel::Error : MessageLevel::Warning,
                        title + ": " + text,
                        {}});
}
