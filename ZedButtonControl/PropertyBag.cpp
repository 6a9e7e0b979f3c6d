/*
 * Finds entries by a linear search that ignores case, so a name has at most one entry however it
 * is spelled.
 */
#include "PropertyBag.h"

#include <algorithm>

QVariant PropertyBag::readProperty(const QString& name, const QVariant& defaultValue) const
{
    const auto it = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const Entry& entry) {
        return entry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return it == m_entries.cend() ? defaultValue : it->value;
}

void PropertyBag::writeProperty(const QString& name, const QVariant& value,
                                const QVariant& defaultValue)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (value == defaultValue) {
        // A value back at its default is no longer saved.
        if (it != m_entries.end())
            m_entries.erase(it);
        return;
    }
    // Overwriting keeps the entry's position and first spelling. One that was removed at its
    // default and is written again goes to the end.
    if (it != m_entries.end())
        it->value = value;
    else
        m_entries.append({name, value});
}
