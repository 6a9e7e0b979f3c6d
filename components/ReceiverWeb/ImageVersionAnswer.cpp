/*
 * Picks the version and image name out of the "key=value" lines and derives the build date from
 * the version.
 */
#include "ImageVersionAnswer.h"

#include "AnswerFields.h"

#include <QRegularExpression>

namespace {

// "version=1200200905281200": release type, version 2.00, built 2009-05-28 12:00.
std::optional<QDate> classicBuildDate(const QString& version)
{
    static const QRegularExpression classicForm(QStringLiteral("^\\d{4}(\\d{8})\\d{4}$"));
    const QRegularExpressionMatch match = classicForm.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    // The middle eight of sixteen digits: 1200|20090528|1200 gives 2009-05-28. Eight digits that
    // are no calendar date, such as month 13, give none.
    const QDate date = QDate::fromString(match.captured(1), u"yyyyMMdd");
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

ImageVersion ImageVersionAnswer::read(QByteArrayView body)
{
    ImageVersion image;
    for (const QByteArrayView line : body.toByteArray().split('\n')) {
        const QString field = AnswerFields::receiverText(line).trimmed();
        // The first non-empty value wins; a repeated key changes nothing after it.
        if (field.startsWith(u"version=") && image.version.isEmpty())
            image.version = field.mid(8);
        else if (field.startsWith(u"imagename=") && image.imageName.isEmpty())
            image.imageName = field.mid(10);
    }
    image.built = classicBuildDate(image.version);
    return image;
}
