#include "BoxInfoAnswer.h"

#include "AnswerFields.h"

namespace {

// Longer than any firmware's name and version: an answer of another kind.
constexpr qsizetype MaxLength = 200;

} // namespace

std::optional<BoxInfo> BoxInfoAnswer::read(QByteArrayView body)
{
    // Every firmware ends its line; a page without a line end is of another kind.
    if (body.endsWith("\r\n"))
        body.chop(2);
    else if (body.endsWith('\n'))
        body.chop(1);
    else
        return std::nullopt;
    if (body.isEmpty() || body.size() > MaxLength || body.contains('\n') || body.contains('\r'))
        return std::nullopt;
    const QString line = AnswerFields::receiverText(body).trimmed();
    // The dBox2's names have a blank of their own and no version.
    if (line == u"Neutrino" || line == u"Neutrino NG")
        return BoxInfo{line, {}};
    const qsizetype lastBlank = line.lastIndexOf(u' ');
    if (lastBlank < 0)
        return BoxInfo{line, {}};
    return BoxInfo{line.left(lastBlank), line.mid(lastBlank + 1)};
}
