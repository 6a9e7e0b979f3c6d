/*
 * Draws a caption, either wrapped by the painter or cut line by line. For cutting, the ampersand
 * marks are first taken out so that only visible characters are measured; the underlined one is
 * carried along as an index, and the marks are put back before drawing. Wrapped text keeps its
 * marks and goes straight to the painter.
 */
#include "CaptionText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString ellipsis = QStringLiteral("...");

struct PlainCaption
{
    QString text;
    qsizetype mnemonic = -1; // index of the underlined character in text
};

PlainCaption withoutMnemonicMarks(const QString& caption)
{
    PlainCaption plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            plain.text += caption[i];
            continue;
        }
        if (++i == caption.size())
            break; // a lone trailing ampersand shows nothing
        // Only the first mark counts: "&a&b" becomes "ab" with index 0. A doubled ampersand is
        // plain text and sets no index.
        if (caption[i] != u'&' && plain.mnemonic < 0)
            plain.mnemonic = plain.text.size();
        plain.text += caption[i];
    }
    return plain;
}

QString withMnemonicMarks(const PlainCaption& plain)
{
    QString marked;
    for (qsizetype i = 0; i < plain.text.size(); ++i) {
        if (i == plain.mnemonic)
            marked += u'&';
        // A literal ampersand is doubled again, or the painter would take it for a mark.
        if (plain.text[i] == u'&')
            marked += u'&';
        marked += plain.text[i];
    }
    return marked;
}

QString withUnixLineBreaks(const QString& text)
{
    // The pair must come first in the pattern, or CR LF would give two line breaks.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    return QString(text).replace(lineBreak, QStringLiteral("\n"));
}

// Each line cut to the width; the mnemonic stays only where its character is still shown.
PlainCaption ellipsized(const QFontMetrics& metrics, const PlainCaption& plain, int width)
{
    PlainCaption result;
    qsizetype lineStart = 0;
    const QStringList lines = plain.text.split(u'\n');
    for (const QString& line : lines) {
        if (lineStart > 0)
            result.text += u'\n';
        const QString shown = ellipsizeLine(metrics, line, width);
        const qsizetype keptCharacters =
            shown == line ? line.size() : shown.size() - ellipsis.size();
        // Stays negative when there is no mnemonic, as -1 minus any line start is below zero.
        const qsizetype mnemonicInLine = plain.mnemonic - lineStart;
        if (mnemonicInLine >= 0 && mnemonicInLine < keptCharacters)
            result.mnemonic = result.text.size() + mnemonicInLine;
        result.text += shown;
        // One more for the line break that split() removed.
        lineStart += line.size() + 1;
    }
    return result;
}

} // namespace

QString ellipsizeLine(const QFontMetrics& metrics, const QString& line, int width)
{
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    qsizetype kept = line.size();
    // Ends at 0 when even the dots are too wide; the dots are then returned alone.
    while (kept > 0 && metrics.horizontalAdvance(line.left(kept) + ellipsis) > width)
        --kept;
    return line.left(kept) + ellipsis;
}

void drawCaption(QPainter& dc, const QRect& box, const QString& caption, bool multiLine)
{
    const QString text = withUnixLineBreaks(caption);
    const int alignment = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    if (multiLine) {
        dc.drawText(box, alignment | Qt::TextWordWrap, text);
        return;
    }
    const PlainCaption shown =
        ellipsized(dc.fontMetrics(), withoutMnemonicMarks(text), box.width());
    dc.drawText(box, alignment, withMnemonicMarks(shown));
}
