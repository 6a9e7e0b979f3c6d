#include "HeadlessStatusView.h"

namespace {

// The notification area shows at most this much of a tooltip.
constexpr qsizetype ToolTipLength = 63;

// Text from the receiver may carry line breaks, escape sequences or NUL: on a console they would
// forge lines or take over the terminal, so each becomes '?'.
QString printable(const QString& text)
{
    QString line = text;
    for (QChar& character : line) {
        if (character.category() == QChar::Other_Control)
            character = u'?';
    }
    return line;
}

void printLine(std::FILE* out, const QString& text)
{
    // A write that failed (the reader of a pipe went away) leaves the stream's error mark:
    // printing stops there, and the program goes on.
    if (std::ferror(out))
        return;
    std::fputs((printable(text) + '\n').toLocal8Bit().constData(), out);
    std::fflush(out);
}

} // namespace

// The tray is set again on every refresh; a console line says only what changed.
void HeadlessStatusView::showTrayState(const QString&, const QString& toolTip)
{
    const QString line = toolTip.left(ToolTipLength);
    if (line == m_trayLine)
        return;
    m_trayLine = line;
    printLine(m_out, line);
}

void HeadlessStatusView::showProgramme(const QStringList&) {}

void HeadlessStatusView::appendMessages(const QString& text)
{
    // The engine ends each of its messages with CR LF; nothing else breaks a line.
    QStringList lines = text.split("\r\n");
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        printLine(m_out, line);
}

void HeadlessStatusView::showThreadState(const QString&, const QString&) {}

void HeadlessStatusView::clearStatus() {}

void HeadlessStatusView::showNotification(Notice, const QString& title, const QString& text)
{
    printLine(m_out, title + ": " + text);
}

void HeadlessStatusView::showFreeSpace(const QString& text)
{
    if (text == m_freeSpace)
        return;
    m_freeSpace = text;
    if (!text.isEmpty())
        printLine(m_out, "Frei: " + text);
}

void HeadlessNotifier::showMessage(const QString& text, const QString& title, Icon)
{
    printLine(m_out, title + ": " + text);
}
