#pragma once

#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;

// line cut so that it and a trailing "..." fit into width; unchanged when it fits already.
QString ellipsizeLine(const QFontMetrics& metrics, const QString& line, int width);

// Draws caption left- and top-aligned into box with the painter's font and pen, as DrawText does
// with a mnemonic prefix: "&" underlines the next character and "&&" gives one ampersand. CR, LF
// and CR LF start new lines. multiLine wraps at word boundaries; otherwise each line that is too
// wide is cut and ends in "...".
void drawCaption(QPainter& dc, const QRect& box, const QString& caption, bool multiLine);
