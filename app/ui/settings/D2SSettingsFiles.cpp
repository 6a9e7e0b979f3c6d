/*
 * Reads values directly from the two files but collects changes in m_pending until write() sorts
 * and writes them. A value just set is therefore not seen by the read methods before write() has
 * run. The setters record file, section and key with each value, and writeRank derives the writing
 * order from these, so pages may store in any order.
 */
#include "D2SSettingsFiles.h"

#include "app/core/encoder/EncoderProgramCheck.h"
#include "app/core/encoder/basTevoxD2s.h"

#include <algorithm>
#include <span>

using namespace D2SSettingsTable;
using basTevoxD2s::ReadIniValue;

namespace {

// The position of the key in the order; a key the order does not have comes after all.
template <class Entry, class KeyOf>
int positionIn(std::span<const Entry> order, const QString& key, KeyOf keyOf)
{
    return int(
        std::ranges::find_if(order, [&](const Entry& entry) { return key == keyOf(entry); }) -
        order.begin());
}

} // namespace

D2SSettingsFiles::D2SSettingsFiles(QString projectFile, QString iniFile, QString dvd2svcdExe)
    : m_projectFile(std::move(projectFile)), m_iniFile(std::move(iniFile)),
      m_dvd2svcdExe(std::move(dvd2svcdExe))
{
}

QString D2SSettingsFiles::setting(const Row& row) const
{
    return ReadIniValue(m_iniFile, SettingsSection, QLatin1StringView(row.key),
                        QLatin1StringView(row.readDefault));
}

QString D2SSettingsFiles::executable(const QString& key, const QString& readDefault) const
{
    return ReadIniValue(m_iniFile, EncoderProgramCheck::ExecutablesSection, key, readDefault);
}

QString D2SSettingsFiles::project(const QString& section, const QString& key,
                                  const QString& readDefault) const
{
    return ReadIniValue(m_projectFile, section, key, readDefault);
}

void D2SSettingsFiles::setSetting(const Row& row, const QString& value)
{
    m_pending.append({m_iniFile, SettingsSection, QString::fromLatin1(row.key), value});
}

void D2SSettingsFiles::setExecutable(const QString& key, const QString& path)
{
    // The path is converted here, when it is queued. setSetting and setProject take their value as
    // it is, so a caller storing a path through them converts it first with forDVD2SVCD.
    m_pending.append({m_iniFile, EncoderProgramCheck::ExecutablesSection, key, forDVD2SVCD(path)});
}

void D2SSettingsFiles::setProject(const QString& section, const QString& key, const QString& value)
{
    m_pending.append({m_projectFile, section, key, value});
}

QString D2SSettingsFiles::forDVD2SVCD(const QString& path) const
{
    return basTevoxD2s::pathForTool(m_dvd2svcdExe, path);
}

// Pairs compare by their first number, then by the second. Project values all rank {0, 0}; the
// sixth key of the settings table ranks {1, 5} and so comes before the first executable with {2,
// 0}.
std::pair<int, int> D2SSettingsFiles::writeRank(const PendingValue& value) const
{
    if (value.file != m_iniFile)
        return {0, 0};
    if (value.section == SettingsSection)
        return {1, positionIn(std::span<const Row>(settingsTable), value.key,
                              [](const Row& row) { return QLatin1StringView(row.key); })};
    return {2, positionIn(executablesWriteOrder(), value.key,
                          [](const char* key) { return QLatin1StringView(key); })};
}

void D2SSettingsFiles::write()
{
    // The sort has to be stable: project values share one rank and keep the order in which they
    // were set, and of two values for the same key the later one is written last.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [this](const PendingValue& first, const PendingValue& second) {
                         return writeRank(first) < writeRank(second);
                     });
    for (const PendingValue& value : std::as_const(m_pending))
        basTevoxD2s::WriteIniValue(value.file, value.section, value.key, value.value);
    // Emptied so that a second write() doesn't repeat these values.
    m_pending.clear();
}
