#include "RecordingNames.h"

#include "RegionalSettings.h"

namespace RecordingNames {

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

QString timeStamp(const QDateTime& when)
{
    return when.toString("dd") + RegionalSettings::abbreviatedMonthName(when) +
           when.toString("yyyy HHmm");
}

QString baseName(const QString& title, const QString& channel, const QDateTime& when)
{
    return title + " (" + channel + ")" + " (" + timeStamp(when);
}

QString freeBaseName(const QString& folder, const QString& base, const QStringList& endings,
                     const std::function<bool(const QString&)>& fileExists)
{
    const auto taken = [&](const QString& candidate) {
        for (const QString& ending : endings) {
            if (fileExists(folder + CleanFileName(candidate + ending)))
                return true;
        }
        return false;
    };
    QString candidate = base;
    for (int number = 2; taken(candidate); ++number)
        candidate = base + ") (" + QString::number(number);
    return candidate;
}

} // namespace RecordingNames
