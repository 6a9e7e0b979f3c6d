#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPaintDevice;
class QPainter;

// The face name as the ANSI font record holds it: one byte per character and at most 31 of them,
// so the name stays terminated.
QString CopyFaceName(const QString& name);

// GDI character height for a size in points on dc: negative, so it names the em height.
long PointsToFontHeight(const QPaintDevice& dc, long points);

// Makes the drawing font from font (face, weight, italic and the size in whole points; no
// underline or strike-out) and selects it, and the colour when given, into dc.
QFont SelectStdFont(QPainter& dc, const QFont& font, std::optional<QColor> colour = std::nullopt);
