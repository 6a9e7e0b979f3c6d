#include "RecordingNames.h"

#include "platform/RegionalSettings.h"

#include <algorithm>
#include <iterator>

namespace RecordingNames {

namespace {

// Each ending is ")" and a dot with three letters: ").m2p", ").log", ...
constexpr qsizetype EndingLength = 5;
// "[999]" of the program stream's parts and ") (999" of a free name.
constexpr qsizetype ReservedLength = 5 + 6;

struct Spelling
{
    char16_t letter;
    const char* spelled;
};

// Umlauts and sharp s as German writes them without.
constexpr Spelling GermanSpellings[] = {{u'ä', "ae"}, {u'ö', "oe"}, {u'ü', "ue"}, {u'Ä', "Ae"},
                                        {u'Ö', "Oe"}, {u'Ü', "Ue"}, {u'ß', "ss"}};

QString plainName(const QString& text)
{
    return CleanFileName(transliterate(text));
}

} // namespace

QString CleanFileName(const QString& name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool kept = u == ' ' || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '(' || u == ')' || u == '.';
        if (kept)
            cleaned += c;
    }
    return cleaned;
}

QString transliterate(const QString& text)
{
    // Composed first, so that an "a" with a separate diaeresis is an "ä" too.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString spelled;
    spelled.reserve(composed.size());
    for (const QChar c : composed) {
        const auto german = std::find_if(std::begin(GermanSpellings), std::end(GermanSpellings),
                                         [c](const Spelling& s) { return s.letter == c; });
        if (german != std::end(GermanSpellings))
            spelled += QLatin1String(german->spelled);
        else
            spelled += c;
    }
    // Decomposed, a letter with diacritics is its base letter and marks that cleaning drops.
    return spelled.normalized(QString::NormalizationForm_D);
}

QString timeStamp(const QDateTime& when)
{
    return when.toString("dd") + plainName(RegionalSettings::abbreviatedMonthName(when)) +
           when.toString("yyyy HHmm");
}

QString baseName(const QString& title, const QString& channel, const QDateTime& when)
{
    const QString rest = " (" + plainName(channel) + ")" + " (" + timeStamp(when);
    QString shortTitle = plainName(title);
    if (shortTitle.trimmed().isEmpty())
        shortTitle = QStringLiteral("Aufnahme");
    // Plain ASCII: one character is one byte.
    shortTitle.truncate(
        std::max<qsizetype>(0, MaxNameBytes - rest.size() - EndingLength - ReservedLength));
    return shortTitle + rest;
}

QString freeBaseName(const QString& folder, const QString& base, const QStringList& endings,
                     const std::function<bool(const QString&)>& isTaken)
{
    const auto taken = [&](const QString& candidate) {
        for (const QString& ending : endings) {
            if (isTaken(folder + candidate + ending))
                return true;
        }
        return false;
    };
    QString candidate = base;
    for (int number = 2; taken(candidate); ++number)
        candidate = base + ") (" + QString::number(number);
    return candidate;
}

QString numberedPath(const QString& path, int number)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype at = dot > slash ? dot : path.size();
    return path.left(at) + QStringLiteral(" (%1)").arg(number) + path.mid(at);
}

} // namespace RecordingNames
