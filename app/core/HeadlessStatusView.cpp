/*
 * Prints tray tooltips, messages and notifications as lines on standard output. Programme, thread
 * states and clearing have no console counterpart and do nothing.
 */
#include "HeadlessStatusView.h"

#include <cstdio>

namespace {

// The notification area shows at most this much of a tooltip.
constexpr qsizetype ToolTipLength = 63;

// Turns CRLF into LF and adds a final line break just where one is missing, so no blank line
// appears.
void printLines(const QString& text)
{
    QString lines = text;
    lines.replace("\r\n", "\n");
    if (!lines.endsWith('\n'))
        lines += '\n';
    std::fputs(lines.toLocal8Bit().constData(), stdout);
    // Output into a pipe or file is buffered; flushing makes each message appear at once.
    std::fflush(stdout);
}

} // namespace

void HeadlessStatusView::showTrayState(const QString&, const QString& toolTip)
{
    printLines(toolTip.left(ToolTipLength));
}

void HeadlessStatusView::showProgramme(const QStringList&) {}

void HeadlessStatusView::appendMessages(const QString& text)
{
    printLines(text);
}

void HeadlessStatusView::showThreadState(const QString&, const QString&) {}

void HeadlessStatusView::clearStatus() {}

void HeadlessNotifier::showMessage(const QString& text, const QString& title, Icon)
{
    printLines(title + ": " + text);
}
