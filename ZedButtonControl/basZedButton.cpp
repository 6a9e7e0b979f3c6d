#include "basZedButton.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

constexpr qsizetype maxFaceNameLength = 31;

// Nearest integer with halves going to the even neighbour, as the component model rounds.
long roundHalfEven(double value)
{
    return std::lround(std::nearbyint(value));
}

double pointSizeOf(const QFont& font, const QPaintDevice& dc)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / dc.logicalDpiY();
}

} // namespace

QString CopyFaceName(const QString& name)
{
    // Characters outside the single-byte set cannot be stored in the record.
    return QString::fromLatin1(name.left(maxFaceNameLength).toLatin1());
}

long PointsToFontHeight(const QPaintDevice& dc, long points)
{
    return roundHalfEven(1.0 - points * static_cast<double>(dc.logicalDpiY()) / 72.0);
}

QFont SelectStdFont(QPainter& dc, const QFont& font, std::optional<QColor> colour)
{
    QFont made(CopyFaceName(font.family()));
    made.setWeight(font.weight());
    made.setItalic(font.italic());
    const long height =
        PointsToFontHeight(*dc.device(), roundHalfEven(pointSizeOf(font, *dc.device())));
    made.setPixelSize(std::max(1L, std::labs(height)));
    if (colour)
        dc.setPen(*colour);
    dc.setFont(made);
    return made;
}
